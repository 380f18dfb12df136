#include "reports/ReportText.h"

#include "fields/qvLib.h"

#include <QStringList>

namespace {

// The buffer grows in steps of this many characters, so appending a line
// rarely copies the text already built.
constexpr qsizetype growthStep = 20000;

} // namespace

void ReportText::appendReportLine(QString& line)
{
    line += QStringLiteral("\r\n");
    const qsizetype needed = m_text.size() + line.size();
    if (needed >= m_text.capacity()) {
        qsizetype capacity = m_text.capacity();
        while (capacity <= needed)
            capacity += growthStep;
        m_text.reserve(capacity);
    }
    m_text += line;
}

void ReportText::appendFields(const QStringList& fields)
{
    QString line = fields.join(QLatin1Char('\t'));
    appendReportLine(line);
}

QString ReportText::clipboardText() const
{
    return trimLeadingBlanks(m_text);
}
