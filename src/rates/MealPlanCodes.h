#pragma once

#include <QList>
#include <QString>

// The seven meal plans, ids 1 to 7, named in the language current when the
// list was made.
class MealPlanCodes {
public:
    struct MealPlan {
        qint16 id;
        QString name;
    };

    MealPlanCodes();

    const QList<MealPlan>& list() const { return m_plans; }
    // The name of the plan; throws std::out_of_range for an id outside 1 to 7.
    QString getMealPlan(qint16 id) const;

private:
    QList<MealPlan> m_plans;
};
