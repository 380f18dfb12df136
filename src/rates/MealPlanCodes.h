#pragma once

#include <QList>
#include <QString>

// The seven meal plans of the rate tables, codes 1 to 7, named in the
// language current when the list was made (it does not follow later switches).
class MealPlanCodes {
public:
    struct MealPlan {
        qint16 id;
        QString name;
    };

    MealPlanCodes();

    const QList<MealPlan>& list() const { return m_plans; }
    qint16 Count() const { return static_cast<qint16>(m_plans.size()); }
    // The name of the plan at position id, which is the plan whose code is id
    // (callers pass BBMealPlanID); throws std::out_of_range outside 1 to 7.
    QString getMealPlan(qint16 id) const;

private:
    QList<MealPlan> m_plans;
};
