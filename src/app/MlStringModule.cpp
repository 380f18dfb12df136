/*
 * Serves the program's texts by number from a tab-separated resource whose first row names one
 * language per column, and keeps the current language of the run. table() parses the resource
 * once, on first use. loadLanguages turns its recognised columns into the offered languages, and
 * changeLanguage picks one of them, falling back to English, then swaps Qt's own translator to
 * match. getString, programLocale and the date and number helpers all read the shared current
 * language, which stays 0 until the first changeLanguage.
 */
#include "app/MlStringModule.h"

#include "fields/qvLib.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace
{

// Windows language ids, used both as the current language and as the keys of the string table's
// columns.
constexpr int English = 1033;
constexpr int Spanish = 3082;

const QString& stringResource()
{
    // A Qt resource path, so the table is read from the program's built-in resources rather than
    // from a file on disk.
    static const QString path = QStringLiteral(":/strings.tsv");
    return path;
}

// The columns of the string resource after the id, by language id.
int languageOfColumn(const QByteArray& heading)
{
    // Any other heading gives 0. loadLanguages does not offer that column, but the column still
    // takes up its position among the languages.
    if (heading == "en")
        return English;
    if (heading == "es")
        return Spanish;
    return 0;
}

// languages and each texts list run in parallel: entry c of a texts list is the text in
// languages[c].
struct StringTable {
    QList<int> languages;          // one per text column, in column order
    QHash<int, QStringList> texts; // id -> one text per column
};

QString unescape(QString s)
{
    // Only the two-character sequence backslash-n becomes a line break, because the file is split
    // into rows at real line breaks and a cell cannot hold one.
    s.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return s;
}

const StringTable& table()
{
    // Built on the first call and kept for the whole run. A resource that cannot be opened leaves
    // the table empty, and every lookup then gives an empty string.
    static const StringTable t = [] {
        StringTable result;
        QFile f(stringResource());
        if (!f.open(QIODevice::ReadOnly))
            return result;
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Row 0 is the heading: its first cell belongs to the id column, and each later cell names
        // a language. trimmed drops a trailing carriage return.
        const QList<QByteArray> headings = lines.value(0).trimmed().split('\t');
        for (qsizetype c = 1; c < headings.size(); ++c)
            result.languages.append(languageOfColumn(headings[c]));
        // A row whose first cell is not a whole number, such as a blank last line, is skipped. A
        // repeated id replaces the earlier row, because insert overwrites.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            // Files saved with CRLF endings would otherwise leave a carriage return at the end of
            // the last column's text.
            if (line.endsWith('\r'))
                line.chop(1);
            const QList<QByteArray> cols = line.split('\t');
            bool ok = false;
            const int id = cols.value(0).toInt(&ok);
            if (!ok)
                continue;
            QStringList texts;
            // Gives exactly one text per language column: value() turns missing trailing cells
            // into empty strings and extra cells are ignored. This keeps it->at(column) in textIn
            // within range.
            for (qsizetype c = 1; c <= result.languages.size(); ++c)
                texts.append(unescape(QString::fromUtf8(cols.value(c))));
            result.texts.insert(id, texts);
        }
        return result;
    }();
    return t;
}

struct LanguageEntry {
    int id = 0;
    QString resourceFile;
    QString name;
};

// current is 0 until changeLanguage first runs. loaded guards loadLanguages and initialised guards
// initLanguages, so each of them does its work once.
struct LanguageState {
    int current = 0;
    bool initialised = false;
    bool loaded = false;
    QList<LanguageEntry> entries;
};

LanguageState& state()
{
    static LanguageState s;
    return s;
}

// Finds the row, then the requested language's column. An empty cell, or a language without a
// column, falls back to the English column; an unknown id gives an empty string. Example: texts
// {"Save", ""} under en and es, asked for 3082, finds column 1 empty and returns "Save".
QString textIn(const StringTable& t, int id, int languageId)
{
    const auto it = t.texts.constFind(id);
    if (it == t.texts.constEnd())
        return {};
    const qsizetype column = t.languages.indexOf(languageId);
    if (column >= 0 && !it->at(column).isEmpty())
        return it->at(column);
    const qsizetype english = t.languages.indexOf(English);
    return english >= 0 ? it->at(english) : QString();
}

// Windows language ids of the locales this program can name.
QLocale localeOf(int languageId)
{
    struct Known {
        int id;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    static const Known known[] = {
        {1033, QLocale::English, QLocale::UnitedStates},   {2057, QLocale::English, QLocale::UnitedKingdom},
        {3081, QLocale::English, QLocale::Australia},      {4105, QLocale::English, QLocale::Canada},
        {5129, QLocale::English, QLocale::NewZealand},     {6153, QLocale::English, QLocale::Ireland},
        {7177, QLocale::English, QLocale::SouthAfrica},    {1034, QLocale::Spanish, QLocale::Spain},
        {3082, QLocale::Spanish, QLocale::Spain},          {2058, QLocale::Spanish, QLocale::Mexico},
        {11274, QLocale::Spanish, QLocale::Argentina},     {1031, QLocale::German, QLocale::Germany},
        {3079, QLocale::German, QLocale::Austria},         {2055, QLocale::German, QLocale::Switzerland},
        {1036, QLocale::French, QLocale::France},          {3084, QLocale::French, QLocale::Canada},
        {1040, QLocale::Italian, QLocale::Italy},          {1043, QLocale::Dutch, QLocale::Netherlands},
        {2067, QLocale::Dutch, QLocale::Belgium},          {2070, QLocale::Portuguese, QLocale::Portugal},
        {1046, QLocale::Portuguese, QLocale::Brazil},      {1078, QLocale::Afrikaans, QLocale::SouthAfrica},
        {1030, QLocale::Danish, QLocale::Denmark},         {1053, QLocale::Swedish, QLocale::Sweden},
        {1044, QLocale::NorwegianBokmal, QLocale::Norway}, {1035, QLocale::Finnish, QLocale::Finland},
    };
    // A linear scan of the fixed table; 1034 and 3082 both map to Spanish of Spain. Any other id
    // gives the C locale, which getLocaleInfoText treats as unknown.
    for (const Known& k : known)
        if (k.id == languageId)
            return QLocale(k.language, k.territory);
    return QLocale::c();
}

} // namespace

// The second argument has no name, so the English text written at the call site never affects the
// result.
QString getString(int id, const QString&)
{
    return textIn(table(), id, state().current);
}

int currentLanguageId()
{
    return state().current;
}

const QString& shortDateFormat()
{
    // A fixed pattern; the month's short name comes from whichever locale it is applied with.
    static const QString format = QStringLiteral("dd MMM yyyy");
    return format;
}

QString shortDateText(const QDate& day)
{
    // Month names follow programLocale: Spanish of Spain for 3082, US English otherwise, including
    // before any language is chosen.
    return programLocale().toString(day, shortDateFormat());
}

std::optional<double> readTypedNumber(const QString& text)
{
    return readTypedNumber(text, programLocale());
}

QString formatTypedAmount(double x)
{
    return formatAmount(x, programLocale());
}

QString typedNumberText(double x)
{
    // Group separators are dropped so the text reads back through readTypedNumber. 'f' with
    // FloatingPointShortest writes the fewest decimals that give back the same double: 2.5 in
    // Spanish gives "2,5" and 1234.0 gives "1234".
    QLocale notation = programLocale();
    notation.setNumberOptions(QLocale::OmitGroupSeparator);
    return notation.toString(x, 'f', QLocale::FloatingPointShortest);
}

QString languageName(int languageId)
{
    switch (languageId) {
    case English:
        return QStringLiteral("English (United States)");
    case Spanish:
        return QStringLiteral("Spanish (International)");
    default:
        return QStringLiteral("Invalid Language Index");
    }
}

namespace
{

// Qt's own translation of its texts for the language; none for English, and
// none when the translations are not installed (Qt's English then shows).
void followWithQtTexts(int languageId)
{
    // The translator installed by the previous call, owned here. It is removed and deleted before
    // a new one is made, so at most one is installed at a time.
    static QTranslator* installed = nullptr;
    // Without an application object no translator can be installed or removed, so the call does
    // nothing.
    if (!QCoreApplication::instance())
        return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // Qt's texts are English already, so every language except Spanish ends here with no
    // translator.
    if (languageId != Spanish)
        return;
    auto* translator = new QTranslator;
    // Looks for the qtbase translation of Spanish of Spain in Qt's installed translations folder.
    // When none loads, the translator is deleted and Qt's English texts stay.
    if (translator->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

} // namespace

void changeLanguage(int languageId, const QString&)
{
    // Fills the entries from the table before the id is checked against them.
    loadLanguages();
    LanguageState& s = state();
    // While nothing has been chosen (0) even 0 must settle on English, or the
    // first start would leave the language dialog with nothing selected.
    if (languageId == s.current && s.current != 0)
        return;
    // Starts from English, so an id not among the entries, including 0, settles on English. For
    // example, 1036 with entries 1033 and 3082 makes 1033 current.
    s.current = English;
    for (const LanguageEntry& e : s.entries) {
        if (e.id == languageId) {
            s.current = languageId;
            break;
        }
    }
    // Qt's translator is replaced to match whichever language was settled on.
    followWithQtTexts(s.current);
}

QLocale programLocale()
{
    return currentLanguageId() == Spanish ? QLocale(QLocale::Spanish, QLocale::Spain)
                                          : QLocale(QLocale::English, QLocale::UnitedStates);
}

QList<int> languageList()
{
    // A fixed list that does not depend on which columns the resource holds.
    return {English, Spanish};
}

QString getLocaleInfoText(int languageId, int infoType)
{
    // For an id localeOf does not know, the C locale makes every info type give an empty string.
    const QLocale locale = localeOf(languageId);
    if (locale.language() == QLocale::C)
        return {};
    switch (infoType) {
    case 0x02:
        return QLocale::languageToString(locale.language()) + QStringLiteral(" (") +
               QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
    case 0x04:
        return locale.nativeLanguageName();
    case 0x06:
        return QLocale::territoryToString(locale.territory());
    case 0x08:
        return locale.nativeTerritoryName();
    case 0x0E:
        return locale.decimalPoint();
    case 0x0F:
        return locale.groupSeparator();
    case 0x14:
        return locale.currencySymbol();
    case 0x59:
        // The ISO codes are cut from the locale's name: "es_ES" gives "es" for 0x59 and "ES" for
        // 0x5A.
        return locale.name().section(QLatin1Char('_'), 0, 0);
    case 0x5A:
        return locale.name().section(QLatin1Char('_'), 1, 1);
    case 0x1001:
        return QLocale::languageToString(locale.language());
    case 0x1002:
        return QLocale::territoryToString(locale.territory());
    default:
        return {};
    }
}

void loadLanguages()
{
    LanguageState& s = state();
    // loaded is never reset, so the entries are not gathered twice or duplicated.
    if (s.loaded)
        return;
    // The string resource itself lists the languages it holds, one per column.
    for (int id : table().languages)
        if (id != 0)
            s.entries.append({id, stringResource(), languageName(id)});
    s.loaded = true;
}

void initLanguages()
{
    LanguageState& s = state();
    if (s.initialised)
        return;
    // Called only to force the resource to be read now rather than at the first lookup.
    table();
    s.initialised = true;
}
