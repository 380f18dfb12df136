#pragma once

#include "app/MlStringModule.h"

#include <QLocale>
#include <QString>
#include <string>

// The two notations a typed figure meets: the program's language (1033 or
// 3082) and the system's locale ("de_DE", "en_US"), set apart so a test sees
// which one a box follows. A fixture that uses it puts both back in TearDown.
namespace Notation {

inline void use(int language, const char* systemLocale)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(systemLocale)));
    changeLanguage(language, QString());
}

// The same for one case of a table; gives the case's name for its trace.
inline std::string use(int language, const char* systemLocale, const char* typed)
{
    use(language, systemLocale);
    return std::to_string(language) + " on " + systemLocale + ": " + typed;
}

// A case of an amount box: the text typed, what the box shows once left, and
// the message Save then refuses it with (none when it stores the amount).
struct BoxCase {
    int language;
    const char* system;
    const char* typed;
    const char* shown;
    const char* refusal;
};

// Texts each program language's reader refuses in an amount box (the
// system's locale set to the other notation), and the one message and title
// Save refuses them with.
struct RefusedText {
    int language;
    const char* system;
    const char* typed;
};
inline constexpr RefusedText refusedTexts[] = {
    {1033, "de_DE", "55,5"},  {1033, "de_DE", "abc"},   {1033, "de_DE", "1e3"},
    {1033, "de_DE", "1,5,0"}, {1033, "de_DE", "1000000000000000"},
    {3082, "en_US", "1,2,3"}, {3082, "en_US", "1.2.3"}, {3082, "en_US", "1e3"}, {3082, "en_US", "inf"},
};
inline QString invalidAmountMessage(int language)
{
    return language == 1033 ? QStringLiteral("Please enter a valid amount.")
                            : QStringLiteral("Escriba un importe válido.");
}
inline QString invalidAmountTitle(int language)
{
    return language == 1033 ? QStringLiteral("Invalid amount") : QStringLiteral("Importe no válido");
}

// Figures typed with a third decimal, what an amount box shows once left
// (two decimals, a half going to the even cent) and the figure that is then
// stored: the one shown, never the one typed.
struct ThirdDecimal {
    int language;
    const char* system;
    const char* typed;
    const char* shown;
    double stored;
};
inline constexpr ThirdDecimal thirdDecimals[] = {
    {1033, "de_DE", "55.555", "55.56", 55.56}, {1033, "de_DE", "10.005", "10.00", 10},
    {1033, "de_DE", "3.333", "3.33", 3.33},    {1033, "de_DE", "0.004", "0.00", 0},
    {3082, "en_US", "55,555", "55,56", 55.56}, {3082, "en_US", "2,675", "2,68", 2.68},
    {3082, "en_US", "0,004", "0,00", 0},       {3082, "en_US", "-0,004", "0,00", 0},
};

inline void putBack()
{
    QLocale::setDefault(QLocale::system());
    changeLanguage(1033, QString());
}

} // namespace Notation
