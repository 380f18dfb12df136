/*
 * Drives the language dialog. The list shows every offered language, with its id as item data and
 * the current language preselected. ShowDialog first applies the configured language, then fills
 * the list and runs the window modally. OK or a double click applies the selected line, broadcasts
 * it through LanguageNotifier and accepts. Afterwards the current language is written to the
 * configuration either way. The window's own subscription recaptions it whenever a change is
 * broadcast, including one sent by itself.
 */
#include "app/frmLanguageSelect.h"

#include "app/Config.h"
#include "app/LanguageNotifier.h"
#include "app/MlStringModule.h"
#include "platform/Guarded.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmLanguageSelect::frmLanguageSelect(QWidget* parent)
    : QDialog(parent),
      ml_RuntimeSupport([this](int id, const QString& name) { ml_RuntimeSupport_LanguageChanged(id, name); })
{
    setObjectName(QStringLiteral("frmLanguageSelect"));
    setWindowTitle(QStringLiteral("Select Language"));
    auto* layout = new QVBoxLayout(this);
    LanguageList = new QListWidget(this);
    LanguageList->setObjectName(QStringLiteral("LanguageList"));
    layout->addWidget(LanguageList);
    chkShowOnStartup = new QCheckBox(QStringLiteral("Show this dialog when the program starts"), this);
    chkShowOnStartup->setObjectName(QStringLiteral("chkShowOnStartup"));
    layout->addWidget(chkShowOnStartup);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    layout->addWidget(OkButton);

    // A double click takes the same path as OK, including the check that a line is selected.
    connectGuarded(OkButton, &QPushButton::clicked, this, [this] { OkButton_Click(); });
    connectGuarded(LanguageList, &QListWidget::itemDoubleClicked, this, [this] { OkButton_Click(); });
    setCaptions();
}

void frmLanguageSelect::ShowDialog(bool)
{
    // The stored language id; a missing or non-numeric entry gives 0, since toInt returns 0 on
    // failure.
    const int languageId = readConfig(QStringLiteral("Language"), QStringLiteral("0")).toInt();
    // The switch is made without a LanguageNotifier broadcast, unlike OK, so the list and the
    // preselection follow the stored language.
    changeLanguage(languageId, getLocaleInfoText(languageId, 2));
    fillLanguageList();
    chkShowOnStartup->setChecked(m_showOnStartup);
    Ui::runModal(*this);
    // Closed by its frame or confirmed: either way the dialog does not come back at the next start.
    writeConfig(QStringLiteral("Language"), QString::number(currentLanguageId()), IfNotStored::Tell,
                getString(66581, QStringLiteral("the language")));
    hide();
}

void frmLanguageSelect::LanguageINI(const QString& languageId)
{
    const int id = languageId.toInt();
    // Notifies every subscriber, this window included, of the id and its name. Nothing is written
    // to the configuration.
    LanguageNotifier::instance().notify(id, languageName(id));
}

void frmLanguageSelect::ml_RuntimeSupport_LanguageChanged(int languageId, const QString& language)
{
    // Switches first and then recaptions, so setCaptions reads the strings in the new language.
    changeLanguage(languageId, language);
    setCaptions();
}

void frmLanguageSelect::setCaptions()
{
    applyString(2258, QStringLiteral("Select Language"), [this](const QString& t) { setWindowTitle(t); });
    applyString(2257, QStringLiteral("Show this dialog when the program starts"),
                [this](const QString& t) { chkShowOnStartup->setText(t); });
    applyString(224, QStringLiteral("OK"), [this](const QString& t) { OkButton->setText(t); });
}

void frmLanguageSelect::fillLanguageList()
{
    // Cleared first, so repeated ShowDialog calls do not add duplicate lines.
    LanguageList->clear();
    for (int id : languageList()) {
        auto* item = new QListWidgetItem(languageName(id), LanguageList);
        item->setData(Qt::UserRole, id);
        // Preselects the current language. If that language is not in the list, no line is current
        // and OK does nothing until one is chosen.
        if (id == currentLanguageId())
            LanguageList->setCurrentItem(item);
    }
}

void frmLanguageSelect::OkButton_Click()
{
    QListWidgetItem* item = LanguageList->currentItem();
    // A current item can exist without being selected, so both conditions are checked. In either
    // case the dialog stays open.
    if (item == nullptr || !item->isSelected())
        return;
    m_showOnStartup = chkShowOnStartup->isChecked();
    // The item's id and display text become the language, and then every window is told. This
    // window recaptions itself through its own subscription.
    changeLanguage(item->data(Qt::UserRole).toInt(), item->text());
    LanguageNotifier::instance().notify(currentLanguageId(), languageName(currentLanguageId()));
    // accept ends the modal run, after which ShowDialog writes the language to the configuration.
    accept();
}
