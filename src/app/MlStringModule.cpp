#include "app/MlStringModule.h"

#include <QFile>
#include <QHash>

namespace {

struct Texts {
    QString english;
    QString spanish;
};

QString unescape(QString s)
{
    s.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return s;
}

const QHash<int, Texts>& table()
{
    static const QHash<int, Texts> t = [] {
        QHash<int, Texts> result;
        QFile f(QStringLiteral(":/strings.tsv"));
        if (!f.open(QIODevice::ReadOnly))
            return result;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {  // line 0 is the heading
            const QList<QByteArray> cols = lines[i].split('\t');
            bool ok = false;
            const int id = cols.value(0).toInt(&ok);
            if (!ok)
                continue;
            result.insert(id, {unescape(QString::fromUtf8(cols.value(1))),
                               unescape(QString::fromUtf8(cols.value(2)))});
        }
        return result;
    }();
    return t;
}

int g_language = 0;

} // namespace

QString getString(int id, const QString&)
{
    const auto it = table().constFind(id);
    if (it == table().constEnd())
        return {};
    if (g_language == 3082 && !it->spanish.isEmpty())
        return it->spanish;
    return it->english;
}

int currentLanguageId()
{
    return g_language;
}

void settleStartUpLanguage(const QString& configuredLanguage)
{
    const int id = configuredLanguage.toInt();
    g_language = (id == 3082) ? 3082 : 1033;
}
