#include "support/ScriptedUi.h"

#include <QDialog>
#include <gtest/gtest.h>

ScriptedUi::ScriptedUi()
{
    m_previous = &Ui::backend();
    Ui::setBackend(this);
}

ScriptedUi::~ScriptedUi()
{
    Ui::setBackend(nullptr);
    for (const Step& s : m_script)
        ADD_FAILURE() << "expected box or dialog never came: " << s.match.toStdString();
}

ScriptedUi& ScriptedUi::expectMessage(const QString& textPart, MsgAnswer answer)
{
    m_script.push_back({Kind::Message, textPart, answer, false, QString(), nullptr});
    return *this;
}

ScriptedUi& ScriptedUi::expectInput(const QString& promptPart, std::optional<QString> answer)
{
    m_script.push_back({Kind::Input, promptPart, MsgAnswer::OK, !answer.has_value(), answer.value_or(QString()), nullptr});
    return *this;
}

ScriptedUi& ScriptedUi::expectModal(const QString& objectName, std::function<int(QDialog&)> driver)
{
    m_script.push_back({Kind::Modal, objectName, MsgAnswer::OK, false, QString(), std::move(driver)});
    return *this;
}

MsgAnswer ScriptedUi::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    m_shown.push_back({text, title, icon, buttons});
    if (m_script.empty() || m_script.front().kind != Kind::Message || !text.contains(m_script.front().match)) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString() << " [" << title.toStdString() << "]";
        return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Cancel;
    }
    const MsgAnswer a = m_script.front().answer;
    m_script.pop_front();
    return a;
}

std::optional<QString> ScriptedUi::inputBox(const QString& prompt, const QString&, const QString&)
{
    if (m_script.empty() || m_script.front().kind != Kind::Input || !prompt.contains(m_script.front().match)) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return std::nullopt;
    }
    const bool cancel = m_script.front().cancel;
    const QString text = m_script.front().input;
    m_script.pop_front();
    if (cancel)
        return std::nullopt;
    return text;
}

int ScriptedUi::runModal(QDialog& dialog)
{
    if (m_script.empty() || m_script.front().kind != Kind::Modal || dialog.objectName() != m_script.front().match) {
        ADD_FAILURE() << "unexpected modal dialog: " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    auto driver = std::move(m_script.front().driver);
    m_script.pop_front();
    // The dialog is shown (not run) so that its controls behave as on screen.
    dialog.show();
    const int result = driver ? driver(dialog) : QDialog::Rejected;
    dialog.hide();
    return result;
}
