/*
 * Describes the rate of each report line through a per-report cache, and afterwards tells the
 * person once about every meal plan that could not be read.
 */
#include "reports/ReportRates.h"

#include "app/FailureText.h"
#include "app/MlStringModule.h"
#include "platform/Ui.h"
#include "rates/RateCode.h"

#include <optional>

const QString& ReportRates::describe(qint32 rateID)
{
    auto it = m_descriptions.constFind(rateID);
    if (it == m_descriptions.constEnd()) {
        std::optional<DbError> unreadPlan;
        // A miss computes the description once and records an unreadable plan at that moment, so a
        // rate met again on later lines adds no second entry.
        it = m_descriptions.insert(rateID, rateDescription(m_db, rateID, &unreadPlan));
        if (unreadPlan)
            m_unread.append(*unreadPlan);
    }
    return *it;
}

void tellUnreadPlans(const QList<DbError>& unread)
{
    if (unread.isEmpty())
        return;
    QString made = getString(66123, QStringLiteral("The report was made, that rate shown without its meal plan."));
    if (unread.size() > 1)
        made += QLatin1Char(' ') + getString(65792, QStringLiteral("... and %1 more.")).arg(unread.size() - 1);
    Ui::setHourglass(false);
    Ui::msgBox(dbFailureText(unread.front(), made), MsgButtons::OK, MsgIcon::Exclamation,
               getString(2085, QStringLiteral("Data Error")));
}
