#pragma once

#include <QObject>

class QLineEdit;

// An amount box of the account windows: its text is selected as a count
// box's is (SelectAllOnFocus), only digits, "," and "." (and "-") can be
// typed, and the text is rewritten as an amount ("0.00" for anything that is
// no number) when the focus leaves, never as its own context menu takes the
// focus. It is written and read in the current language's notation.
class AmountBox : public QObject
{
    Q_OBJECT
public:
    // The behaviour lives as long as the box.
    static void install(QLineEdit* box);
    // Leaving the box: a figure the program wrote and nobody changed stays
    // as it is; any other text is rewritten as an amount.
    static void settle(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AmountBox(QLineEdit* box);
    QLineEdit* m_box;
};
