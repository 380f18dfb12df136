-- DeskVel establishment database: every table of a new, empty diary, plus
-- the reference rows that ship with it.
--
-- This script is run once, inside a single transaction, to build the database
-- that is delivered. At run time the program only adds to a file made by an
-- earlier version what this script has gained since (Schema::bringUpToDate).
--
-- Conventions used throughout:
--   * Table names are lower case; column names keep the mixed case of the
--     record classes and appear in record-class order (the inserts and the
--     restore of cancelled bookings rely on names, but the order keeps the
--     tables readable next to the classes).
--   * Dates are stored as text 'yyyy-mm-dd hh:mm:ss'; the unset date is the
--     zero date '1899-12-30 00:00:00'.
--   * Every column carries a default (empty text, 0, the zero date) so that a
--     row received from the online service without some column never holds a
--     null. Only booking.ExtBookingID (and its copy in bookingdel) and
--     bbsetup.LastUpdated may be null.
--   * Text compares case-insensitively, as the diary's queries expect.
--   * Local keys use AUTOINCREMENT so that a deleted key is never handed out
--     again: the change journal and the cancellation log keep naming records
--     by local key long after the row itself is gone. An insert may still
--     give the key explicitly (re-creating a record, restoring a cancelled
--     booking).
--   * Keys of the tables sent by the online service are plain INTEGER PRIMARY
--     KEY: their values are the service's own and are stored as received.

-- ---------------------------------------------------------------------------
-- Journaled data tables
-- ---------------------------------------------------------------------------

CREATE TABLE booking (
    BBBookingID     INTEGER PRIMARY KEY AUTOINCREMENT,
    BookingID       INTEGER NOT NULL DEFAULT 0,
    BookingType     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    BookingDate     TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    FromDate        TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    ToDate          TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    Status          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    MadeBy          INTEGER NOT NULL DEFAULT 0,
    Deposit         REAL NOT NULL DEFAULT 0,
    BBRateSheetID   INTEGER NOT NULL DEFAULT 0,
    BBAccountID     INTEGER NOT NULL DEFAULT 0,
    AgentComm       REAL NOT NULL DEFAULT 0,
    -- The service's external reference; absent for most bookings, so null is
    -- a legitimate value here.
    ExtBookingID    TEXT COLLATE NOCASE DEFAULT NULL,
    Source          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Notes           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ReservedUntil   TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    CurrencyCode    TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ExchangeRate    REAL NOT NULL DEFAULT 0
);

CREATE TABLE guest (
    BBGuestID       INTEGER PRIMARY KEY AUTOINCREMENT,
    GuestID         INTEGER NOT NULL DEFAULT 0,
    BBBookingID     INTEGER NOT NULL DEFAULT 0,
    BBRoomID        INTEGER NOT NULL DEFAULT 0,
    BBClientID      INTEGER NOT NULL DEFAULT 0,
    NoAdults        INTEGER NOT NULL DEFAULT 0,
    Child1          INTEGER NOT NULL DEFAULT 0,
    Child2          INTEGER NOT NULL DEFAULT 0,
    BBRateID        INTEGER NOT NULL DEFAULT 0,
    BBClient2ID     INTEGER NOT NULL DEFAULT 0,
    BBAccountID     INTEGER NOT NULL DEFAULT 0,
    Reference       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    CheckInOut      TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

CREATE TABLE client (
    BBClientID      INTEGER PRIMARY KEY AUTOINCREMENT,
    ClientID        INTEGER NOT NULL DEFAULT 0,
    DateCreated     TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    CreatedOn       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ClientType      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Title           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    FirstName       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Surname         TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Company         TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    PhoneNo         TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Email           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Notes           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    BBRateSheetID   INTEGER NOT NULL DEFAULT 0,
    Add1            TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Add2            TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    VatNo           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Active          TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

CREATE TABLE clientextra (
    BBClientExtraID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClientExtraID   INTEGER NOT NULL DEFAULT 0,
    BBClientID      INTEGER NOT NULL DEFAULT 0,
    FieldType       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    FieldValue      TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

CREATE TABLE extra (
    BBExtraID       INTEGER PRIMARY KEY AUTOINCREMENT,
    ExtraID         INTEGER NOT NULL DEFAULT 0,
    BBGuestID       INTEGER NOT NULL DEFAULT 0,
    ExtraDate       TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    Qty             REAL NOT NULL DEFAULT 0,
    Price           REAL NOT NULL DEFAULT 0,
    BBStockID       INTEGER NOT NULL DEFAULT 0,
    BBAccountID     INTEGER NOT NULL DEFAULT 0
);

-- The service key sits in fifth place here, not second as elsewhere.
CREATE TABLE account (
    BBAccountID     INTEGER PRIMARY KEY AUTOINCREMENT,
    InvoiceTo       INTEGER NOT NULL DEFAULT 0,
    ProformaNo      INTEGER NOT NULL DEFAULT 0,
    InvoiceNo       INTEGER NOT NULL DEFAULT 0,
    AccountID       INTEGER NOT NULL DEFAULT 0,
    Status          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Reference       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    VatCode         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE payment (
    BBPaymentID     INTEGER PRIMARY KEY AUTOINCREMENT,
    PaymentID       INTEGER NOT NULL DEFAULT 0,
    BBAccountID     INTEGER NOT NULL DEFAULT 0,
    CreateDate      TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    CreateUser      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    PaymentDate     TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    PaymentType     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Reference       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Amount          REAL NOT NULL DEFAULT 0
);

CREATE TABLE invoice (
    BBInvoiceID     INTEGER PRIMARY KEY AUTOINCREMENT,
    InvoiceID       INTEGER NOT NULL DEFAULT 0,
    InvoiceNo       INTEGER NOT NULL DEFAULT 0,
    BBClientID      INTEGER NOT NULL DEFAULT 0,
    CreateDate      TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    CreateUser      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Amount          REAL NOT NULL DEFAULT 0,
    VAT             REAL NOT NULL DEFAULT 0,
    BBAccountID     INTEGER NOT NULL DEFAULT 0
);

-- ItemDate holds the item's day in the stored date form, like every date.
-- The service key is the third column.
CREATE TABLE invoiceitem (
    BBInvoiceItemID INTEGER PRIMARY KEY AUTOINCREMENT,
    BBInvoiceID     INTEGER NOT NULL DEFAULT 0,
    InvoiceItemID   INTEGER NOT NULL DEFAULT 0,
    itemType        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ItemID          INTEGER NOT NULL DEFAULT 0,
    ItemDate        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Description     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Qty             REAL NOT NULL DEFAULT 0,
    Price           REAL NOT NULL DEFAULT 0,
    VatCode         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE clienttran (
    BBClientTranID  INTEGER PRIMARY KEY AUTOINCREMENT,
    ClientTranID    INTEGER NOT NULL DEFAULT 0,
    BBClientID      INTEGER NOT NULL DEFAULT 0,
    TranDate        TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    TranType        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    TranNo          INTEGER NOT NULL DEFAULT 0,
    Reference       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Amount          REAL NOT NULL DEFAULT 0,
    VAT             REAL NOT NULL DEFAULT 0,
    Matched         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE event (
    BBEventID       INTEGER PRIMARY KEY AUTOINCREMENT,
    EventID         INTEGER NOT NULL DEFAULT 0,
    EventIndex      INTEGER NOT NULL DEFAULT 0,
    FromDate        TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    ToDate          TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    EventNote       TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

CREATE TABLE creditnote (
    BBCreditNoteID  INTEGER PRIMARY KEY AUTOINCREMENT,
    CreditNoteID    INTEGER NOT NULL DEFAULT 0,
    CreditNoteNo    INTEGER NOT NULL DEFAULT 0,
    CreateDate      TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    CreateUser      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    InvoiceNo       INTEGER NOT NULL DEFAULT 0
);

-- ---------------------------------------------------------------------------
-- Local working tables (never uploaded as rows of their own)
-- ---------------------------------------------------------------------------

-- One row per night per booked room. No key column of its own: the writers
-- always delete a booking's or room's nights before writing them again.
CREATE TABLE dailyrate (
    CalDate         TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    BBBookingID     INTEGER NOT NULL DEFAULT 0,
    BBRoomID        INTEGER NOT NULL DEFAULT 0,
    RoomRate        REAL NOT NULL DEFAULT 0
);

-- The change journal. logid gives the upload order, so it must only grow.
-- tableId is the online key a removed record had ("D" rows; 0 for one the
-- service never keyed): the row is gone, and a copy the service sends before
-- it has taken the removal is known by it. Files made before it was added
-- gain it when they are opened (Schema::bringUpToDate).
CREATE TABLE dblog (
    logid           INTEGER PRIMARY KEY AUTOINCREMENT,
    logdate         TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    logtype         TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    TableName       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    bbtableId       INTEGER NOT NULL DEFAULT 0,
    tableId         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE newbooking (
    BBBookingID     INTEGER NOT NULL DEFAULT 0
);

-- Shared by every PC that opens the file: a row exists only while one of
-- them is synchronising.
CREATE TABLE synchlock (
    locktime        TEXT NOT NULL DEFAULT '1899-12-30 00:00:00'
);

-- Cancellation log: a full copy of the cancelled booking row. The local key
-- is a plain number here because the copy keeps the original key, so that a
-- restore brings the booking back under it.
CREATE TABLE bookingdel (
    BBBookingID     INTEGER NOT NULL DEFAULT 0,
    BookingID       INTEGER NOT NULL DEFAULT 0,
    BookingType     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    BookingDate     TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    FromDate        TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    ToDate          TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    Status          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    MadeBy          INTEGER NOT NULL DEFAULT 0,
    Deposit         REAL NOT NULL DEFAULT 0,
    BBRateSheetID   INTEGER NOT NULL DEFAULT 0,
    BBAccountID     INTEGER NOT NULL DEFAULT 0,
    AgentComm       REAL NOT NULL DEFAULT 0,
    -- Copied as is from booking, where it may be null.
    ExtBookingID    TEXT COLLATE NOCASE DEFAULT NULL,
    Source          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Notes           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ReservedUntil   TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    CurrencyCode    TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ExchangeRate    REAL NOT NULL DEFAULT 0,
    deldate         TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    deluser         TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

-- Cancellation log of single booked rooms, same idea as bookingdel.
CREATE TABLE guestdel (
    BBGuestID       INTEGER NOT NULL DEFAULT 0,
    GuestID         INTEGER NOT NULL DEFAULT 0,
    BBBookingID     INTEGER NOT NULL DEFAULT 0,
    BBRoomID        INTEGER NOT NULL DEFAULT 0,
    BBClientID      INTEGER NOT NULL DEFAULT 0,
    NoAdults        INTEGER NOT NULL DEFAULT 0,
    Child1          INTEGER NOT NULL DEFAULT 0,
    Child2          INTEGER NOT NULL DEFAULT 0,
    BBRateID        INTEGER NOT NULL DEFAULT 0,
    BBClient2ID     INTEGER NOT NULL DEFAULT 0,
    BBAccountID     INTEGER NOT NULL DEFAULT 0,
    Reference       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    CheckInOut      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    deldate         TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    deluser         TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

CREATE TABLE audit (
    auditdate       TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    UserName        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Notes           TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

-- Preferences are written as code/value pairs by position, so prefcode must
-- stay first and prefvalue second.
CREATE TABLE preference (
    prefcode        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    prefvalue       TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

-- Document number counters. A type's row is created the first time a number
-- of that type is asked for, so a new database holds none.
CREATE TABLE trantype (
    TranType        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    lastNumber      INTEGER NOT NULL DEFAULT 0
);

-- ---------------------------------------------------------------------------
-- Reference tables sent by the online service (emptied and refilled by the
-- setup download; keys are the service's values)
-- ---------------------------------------------------------------------------

CREATE TABLE room (
    BBRoomID        INTEGER PRIMARY KEY,
    BBRTID          INTEGER NOT NULL DEFAULT 0,
    RoomName        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    OrderBy         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE roomtype (
    BBRTID          INTEGER PRIMARY KEY,
    RTName          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    RTDesc          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    RateScheme      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    MaxAdults       INTEGER NOT NULL DEFAULT 0,
    MaxOccupancy    INTEGER NOT NULL DEFAULT 0,
    AllowChild1     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    AllowChild2     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    AppliesTo       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DefaultMealPlanID INTEGER NOT NULL DEFAULT 0,
    ChildFlag1      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ChildRate1      REAL NOT NULL DEFAULT 0,
    ChildFlag2      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ChildRate2      REAL NOT NULL DEFAULT 0,
    Override        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    OrderBy         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE ratesheet (
    BBRateSheetID   INTEGER PRIMARY KEY,
    RateCode        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DepositPolicy   TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    CurrencyCode    TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

-- Pax1..Pax5 are prices by number of adults; the W-prefixed set is the
-- second price set chosen per weekday by roomtype.AppliesTo.
CREATE TABLE rates (
    BBRTID          INTEGER NOT NULL DEFAULT 0,
    BBMealPlanID    INTEGER NOT NULL DEFAULT 0,
    BBRateSheetID   INTEGER NOT NULL DEFAULT 0,
    RateType        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    StartDate       TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    EndDate         TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    Pax1            REAL NOT NULL DEFAULT 0,
    Pax2            REAL NOT NULL DEFAULT 0,
    Pax3            REAL NOT NULL DEFAULT 0,
    Pax4            REAL NOT NULL DEFAULT 0,
    Pax5            REAL NOT NULL DEFAULT 0,
    WPax1           REAL NOT NULL DEFAULT 0,
    WPax2           REAL NOT NULL DEFAULT 0,
    WPax3           REAL NOT NULL DEFAULT 0,
    WPax4           REAL NOT NULL DEFAULT 0,
    WPax5           REAL NOT NULL DEFAULT 0,
    ChildFlag1      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ChildFlag2      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ChildRate1      REAL NOT NULL DEFAULT 0,
    ChildRate2      REAL NOT NULL DEFAULT 0,
    WChildRate1     REAL NOT NULL DEFAULT 0,
    WChildRate2     REAL NOT NULL DEFAULT 0
);

CREATE TABLE rateslongstay (
    BBLSID          INTEGER PRIMARY KEY,
    BBRateSheetID   INTEGER NOT NULL DEFAULT 0,
    StartDate       TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    EndDate         TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    BBRTID          INTEGER NOT NULL DEFAULT 0,
    Duration1       INTEGER NOT NULL DEFAULT 0,
    Discount1       REAL NOT NULL DEFAULT 0,
    Duration2       INTEGER NOT NULL DEFAULT 0,
    Discount2       REAL NOT NULL DEFAULT 0,
    Duration3       INTEGER NOT NULL DEFAULT 0,
    Discount3       REAL NOT NULL DEFAULT 0
);

CREATE TABLE package (
    BBPackageID     INTEGER PRIMARY KEY,
    PackageName     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    PackageDesc     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    PackageCode     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    StartDate       TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    EndDate         TEXT NOT NULL DEFAULT '1899-12-30 00:00:00',
    Duration        INTEGER NOT NULL DEFAULT 0,
    AllowArrival    TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    OwnSiteOnly     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    BlockAll        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    AllowChild1     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    AllowChild2     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    MinStay         INTEGER NOT NULL DEFAULT 0,
    RateScheme      TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

CREATE TABLE packagerate (
    BBPackageID     INTEGER NOT NULL DEFAULT 0,
    SourceID        INTEGER NOT NULL DEFAULT 0,
    BBRateSheetID   INTEGER NOT NULL DEFAULT 0,
    Pax1            REAL NOT NULL DEFAULT 0,
    Pax2            REAL NOT NULL DEFAULT 0,
    Pax3            REAL NOT NULL DEFAULT 0,
    Pax4            REAL NOT NULL DEFAULT 0,
    Pax5            REAL NOT NULL DEFAULT 0,
    ChildRate1      REAL NOT NULL DEFAULT 0,
    ChildRate2      REAL NOT NULL DEFAULT 0,
    ChildFlag1      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ChildFlag2      TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

-- bbprid names a package for one room type; rate codes of source "P" point
-- at it.
CREATE TABLE packagert (
    bbprid          INTEGER PRIMARY KEY,
    BBPackageID     INTEGER NOT NULL DEFAULT 0,
    BBRTID          INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE packageratesheet (
    BBPackageID     INTEGER NOT NULL DEFAULT 0,
    BBRateSheetID   INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE ratesheetrtmp (
    BBRateSheetID   INTEGER NOT NULL DEFAULT 0,
    BBRTID          INTEGER NOT NULL DEFAULT 0,
    BBMealPlanID    INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE rtmealplan (
    BBMealPlanRC    INTEGER PRIMARY KEY,
    BBRTID          INTEGER NOT NULL DEFAULT 0,
    BBMealPlanID    INTEGER NOT NULL DEFAULT 0
);

-- SourceID points into rtmealplan (Source "R"), packagert (Source "P") or
-- package (any other source).
CREATE TABLE ratecode (
    BBRateID        INTEGER PRIMARY KEY,
    Source          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    SourceID        INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE stock (
    BBStockID       INTEGER PRIMARY KEY,
    StockName       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Active          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Price           REAL NOT NULL DEFAULT 0,
    VatCode         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE vatcode (
    VatCode         INTEGER PRIMARY KEY,
    VATRate         REAL NOT NULL DEFAULT 0
);

CREATE TABLE qvuser (
    UserID          INTEGER PRIMARY KEY,
    UserName        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Password        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    GroupID         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE qvgroup (
    GroupID         INTEGER PRIMARY KEY,
    GroupName       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    CancelBooking   INTEGER NOT NULL DEFAULT 0,
    CancelRoom      INTEGER NOT NULL DEFAULT 0,
    RunReports      INTEGER NOT NULL DEFAULT 0,
    ExtrasDelete    INTEGER NOT NULL DEFAULT 0,
    PaymentsDelete  INTEGER NOT NULL DEFAULT 0
);

-- The establishment setup: a single row, absent until the account is linked.
CREATE TABLE bbsetup (
    BBID            INTEGER NOT NULL DEFAULT 0,
    BBName          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Password        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Contacts        TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Address         TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Directions      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    PhoneNo         TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Faxno           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Cellno          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Email           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    WebSite         TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Conditions      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    BookingEmail    TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    SMSCellno       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DepositPolicy   TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DepositPct      REAL NOT NULL DEFAULT 0,
    PaymentOptions  INTEGER NOT NULL DEFAULT 0,
    BankingDetails  TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ChildLowerLimit INTEGER NOT NULL DEFAULT 0,
    ChildAge1       INTEGER NOT NULL DEFAULT 0,
    ChildFlag1      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ChildRate1      REAL NOT NULL DEFAULT 0,
    ChildAge2       INTEGER NOT NULL DEFAULT 0,
    ChildFlag2      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ChildRate2      REAL NOT NULL DEFAULT 0,
    AllowSameDay    TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    FullDeposit     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    ChargeSSRate    TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    CurrencyCode    TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    DepositDays     INTEGER NOT NULL DEFAULT 0,
    SynchCounter    INTEGER NOT NULL DEFAULT 0,
    zrpassword      TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    VatNo           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    -- Null until the first setup download has stamped it.
    LastUpdated     TEXT DEFAULT NULL
);

-- ---------------------------------------------------------------------------
-- Reference tables delivered with the database
-- ---------------------------------------------------------------------------

-- Booking statuses. The name shown comes from the string table entry
-- languagecode; Description is only the stored fallback. The program only
-- ever rewrites the colour columns.
CREATE TABLE status (
    status          TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    languagecode    INTEGER NOT NULL DEFAULT 0,
    Description     TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    Red             INTEGER NOT NULL DEFAULT 0,
    Green           INTEGER NOT NULL DEFAULT 0,
    Blue            INTEGER NOT NULL DEFAULT 0,
    orderby         INTEGER NOT NULL DEFAULT 0
);

-- Display order of client extra fields; a field type without a row here is
-- not listed in the client editor.
CREATE TABLE clientxsort (
    fieldtype       TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    orderby         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE currencycode (
    currencycode    TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    currencyname    TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

-- Database version, sent with every request to the service.
CREATE TABLE qvversion (
    VersionNo       TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

-- ---------------------------------------------------------------------------
-- Indexes
-- ---------------------------------------------------------------------------

-- Service keys: the synchronisation looks every received row up by them.
-- Not unique: rows made at the desk all carry 0 until acknowledged.
CREATE INDEX ix_booking_bookingid ON booking (BookingID);
CREATE INDEX ix_guest_guestid ON guest (GuestID);
CREATE INDEX ix_client_clientid ON client (ClientID);
CREATE INDEX ix_clientextra_clientextraid ON clientextra (ClientExtraID);
CREATE INDEX ix_extra_extraid ON extra (ExtraID);
CREATE INDEX ix_account_accountid ON account (AccountID);
CREATE INDEX ix_payment_paymentid ON payment (PaymentID);
CREATE INDEX ix_invoice_invoiceid ON invoice (InvoiceID);
CREATE INDEX ix_invoiceitem_invoiceitemid ON invoiceitem (InvoiceItemID);
CREATE INDEX ix_clienttran_clienttranid ON clienttran (ClientTranID);
CREATE INDEX ix_event_eventid ON event (EventID);
CREATE INDEX ix_creditnote_creditnoteid ON creditnote (CreditNoteID);

-- The calendar reads bookings by date window and their rooms by booking.
CREATE INDEX ix_booking_fromdate ON booking (FromDate);
CREATE INDEX ix_booking_todate ON booking (ToDate);
-- The longest stay bounds how far back the calendar's read by FromDate starts.
-- Days counted as 31 to a month and 372 to a year: never fewer than the real ones.
CREATE INDEX ix_booking_stay ON booking (
    (substr(ToDate, 1, 4) * 372 + substr(ToDate, 6, 2) * 31 + substr(ToDate, 9, 2))
    - (substr(FromDate, 1, 4) * 372 + substr(FromDate, 6, 2) * 31 + substr(FromDate, 9, 2)));
CREATE INDEX ix_booking_madeby ON booking (MadeBy);
CREATE INDEX ix_booking_bbaccountid ON booking (BBAccountID);
CREATE INDEX ix_guest_bbbookingid ON guest (BBBookingID);
CREATE INDEX ix_guest_bbroomid ON guest (BBRoomID);
CREATE INDEX ix_guest_bbclientid ON guest (BBClientID);

CREATE INDEX ix_dailyrate_booking_room ON dailyrate (BBBookingID, BBRoomID);
CREATE INDEX ix_dailyrate_caldate ON dailyrate (CalDate);

CREATE INDEX ix_client_surname ON client (Surname);
CREATE INDEX ix_clientextra_bbclientid ON clientextra (BBClientID);

CREATE INDEX ix_extra_bbguestid ON extra (BBGuestID);
CREATE INDEX ix_extra_bbaccountid ON extra (BBAccountID);
-- Reports read extras and the audit trail by date.
CREATE INDEX ix_extra_extradate ON extra (ExtraDate);
CREATE INDEX ix_audit_auditdate ON audit (auditdate);

CREATE INDEX ix_account_invoiceto ON account (InvoiceTo);
CREATE INDEX ix_payment_bbaccountid ON payment (BBAccountID);
-- The payments report reads payments by date and the booked rooms of their accounts.
CREATE INDEX ix_payment_paymentdate ON payment (PaymentDate);
CREATE INDEX ix_guest_bbaccountid ON guest (BBAccountID);
CREATE INDEX ix_invoice_bbaccountid ON invoice (BBAccountID);
CREATE INDEX ix_invoiceitem_bbinvoiceid ON invoiceitem (BBInvoiceID);
CREATE INDEX ix_clienttran_bbclientid ON clienttran (BBClientID);
-- Ledger rows are found by document type and number (payments, numbering).
CREATE INDEX ix_clienttran_type_no ON clienttran (TranType, TranNo);
-- The client transactions report reads the ledger by date.
CREATE INDEX ix_clienttran_trandate ON clienttran (TranDate);

CREATE INDEX ix_event_fromdate ON event (FromDate);

-- Every journal write first removes the record's earlier row by these two.
CREATE INDEX ix_dblog_record ON dblog (TableName, bbtableId);

-- At most one row per booking, per cancelled record, per preference code,
-- per document type and per currency.
CREATE UNIQUE INDEX ux_newbooking_bbbookingid ON newbooking (BBBookingID);
CREATE UNIQUE INDEX ux_bookingdel_bbbookingid ON bookingdel (BBBookingID);
CREATE UNIQUE INDEX ux_guestdel_bbguestid ON guestdel (BBGuestID);
CREATE UNIQUE INDEX ux_preference_prefcode ON preference (prefcode);
CREATE UNIQUE INDEX ux_trantype_trantype ON trantype (TranType);
CREATE UNIQUE INDEX ux_currencycode_currencycode ON currencycode (currencycode);

-- ---------------------------------------------------------------------------
-- Delivered rows
-- ---------------------------------------------------------------------------

-- The seven booking statuses, listed in this order everywhere; the booking
-- editor relies on the list positions (C first, P and R third and fourth,
-- S fifth). languagecode is the string id of each name; the colours are the
-- built-in defaults that "Restore System Defaults" writes back.
INSERT INTO status (status, languagecode, Description, Red, Green, Blue, orderby) VALUES ('C', 65000, 'Confirmed', 85, 185, 255, 1);
INSERT INTO status (status, languagecode, Description, Red, Green, Blue, orderby) VALUES ('O', 65001, 'Outstanding Account', 205, 60, 100, 2);
INSERT INTO status (status, languagecode, Description, Red, Green, Blue, orderby) VALUES ('P', 65002, 'Provisional', 255, 220, 255, 3);
INSERT INTO status (status, languagecode, Description, Red, Green, Blue, orderby) VALUES ('R', 65003, 'Reserved with Auto Expire', 255, 180, 255, 4);
INSERT INTO status (status, languagecode, Description, Red, Green, Blue, orderby) VALUES ('S', 65004, 'Paid', 170, 220, 130, 5);
INSERT INTO status (status, languagecode, Description, Red, Green, Blue, orderby) VALUES ('U', 65005, 'Unavailable', 200, 200, 200, 6);
INSERT INTO status (status, languagecode, Description, Red, Green, Blue, orderby) VALUES ('W', 65006, 'Waiting for deposit', 175, 240, 255, 7);

-- Client extra fields in the order of the editor's field type list:
-- phone, fax, cell, ID/passport, nationality, other, type, segment.
INSERT INTO clientxsort (fieldtype, orderby) VALUES ('P', 1);
INSERT INTO clientxsort (fieldtype, orderby) VALUES ('F', 2);
INSERT INTO clientxsort (fieldtype, orderby) VALUES ('C', 3);
INSERT INTO clientxsort (fieldtype, orderby) VALUES ('I', 4);
INSERT INTO clientxsort (fieldtype, orderby) VALUES ('N', 5);
INSERT INTO clientxsort (fieldtype, orderby) VALUES ('O', 6);
INSERT INTO clientxsort (fieldtype, orderby) VALUES ('T', 7);
INSERT INTO clientxsort (fieldtype, orderby) VALUES ('S', 8);

-- Currencies most often met at the front desk, home currency first.
INSERT INTO currencycode (currencycode, currencyname) VALUES ('ZAR', 'South African Rand');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('USD', 'US Dollar');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('EUR', 'Euro');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('GBP', 'Pound Sterling');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('AUD', 'Australian Dollar');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('BWP', 'Botswana Pula');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('CAD', 'Canadian Dollar');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('CHF', 'Swiss Franc');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('CNY', 'Chinese Yuan');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('INR', 'Indian Rupee');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('JPY', 'Japanese Yen');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('KES', 'Kenyan Shilling');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('LSL', 'Lesotho Loti');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('MZN', 'Mozambican Metical');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('NAD', 'Namibian Dollar');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('NZD', 'New Zealand Dollar');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('SEK', 'Swedish Krona');
INSERT INTO currencycode (currencycode, currencyname) VALUES ('SZL', 'Swazi Lilangeni');

INSERT INTO qvversion (VersionNo) VALUES ('1');
