#pragma once

#include "app/Hook.h"

#include <QDate>
#include <QString>

class AppContext;
class Database;
class QComboBox;
class QWidget;

// Lookups that several dialogs share.

// Fills combo with the rooms that the database shows free on every night from
// firstNight to lastNight (callers pass the departure minus one day), leaving
// out exceptRoomID; item text the room name, item data the local room key.
// Nothing is selected. An offer only: the path that books the room asks again
// under its write lock.
void getFreeRooms(AppContext& main, QComboBox& combo, qint32 exceptRoomID, const QDate& firstNight,
                  const QDate& lastNight);

// Shows, hides and captions the child fields of a booking form by their names
// (lblChildren, txtchild1, lblChild1, txtChild2, lblChild2).
void applyChildPolicy(AppContext& main, QWidget& form);

// The client's full name; for a client that does not exist, after a message,
// "Unknown client - ID " and the key.
QString getClientName(Database& db, qint32 clientID);

// The value of the client's extra field of that type; empty when there is none.
QString getClientExtra(Database& db, qint32 clientID, const QString& fieldType);

// The client picked in the client search dialog: its local key, 0 when the
// user asked for a new client, -1 when the dialog was left without a choice.
qint32 selectClient(AppContext& main);

// How selectClient runs the client search dialog, which lives with the
// clients; the program's start-up fills it.
using ClientSearchHook = Hook<qint32(AppContext&)>;
ClientSearchHook& clientSearchHook();
