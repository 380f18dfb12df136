/*
 * Builds the meal plan list in code order, with names fetched from the string module when the
 * object is constructed, and maps a plan code to its name by position.
 */
#include "rates/MealPlanCodes.h"

#include "app/MlStringModule.h"

#include <stdexcept>

MealPlanCodes::MealPlanCodes()
{
    m_plans = {
        {1, getString(557, QStringLiteral("Bed & Breakfast"))},
        {2, getString(559, QStringLiteral("Self-Catering"))},
        {3, getString(561, QStringLiteral("B&B and Dinner"))},
        {4, getString(563, QStringLiteral("Full Board"))},
        {5, getString(565, QStringLiteral("Room Only"))},
        {6, getString(567, QStringLiteral("Camp Site"))},
        {7, getString(2321, QStringLiteral("All Inclusive"))},
    };
}

QString MealPlanCodes::getMealPlan(qint16 id) const
{
    if (id < 1 || id > m_plans.size())
        throw std::out_of_range("meal plan id " + std::to_string(id) + " is not 1 to 7");
    // The plans are stored in code order 1 to 7, so code id sits at position id - 1.
    return m_plans.at(id - 1).name;
}
