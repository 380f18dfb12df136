/*
 * Builds the client search window: a group holding instructions, an Add New Client button and a
 * ucClientSearch, above an Exit button. setCaptions writes the captions from string ids and picks
 * the instructions by existingOnly. It runs at construction and from the language subscription.
 * event emits activated on window activation changes when m_activationFocus.due allows it.
 */
#include "clients/dlgClientSearch.h"

#include "app/MlStringModule.h"
#include "clients/ucClientSearch.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

dlgClientSearch::dlgClientSearch(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgClientSearch"));
    setWindowTitle(QStringLiteral("Client Search"));
    cmdExit = new QPushButton(QStringLiteral("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    frmClientSearch = new QGroupBox(QStringLiteral("Client Search"), this);
    frmClientSearch->setObjectName(QStringLiteral("frmClientSearch"));
    cmdNew = new QPushButton(QStringLiteral("&Add New Client"), frmClientSearch);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    lblInstructions = new QLabel(frmClientSearch);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    // setCaptions, called at the end of the constructor, passes this label to applyString again
    // with string 2268 or 1746.
    lblInstructions->setText(QStringLiteral("If you want to add a new client, click Add New, or use the box below to "
                                            "search for an existing client."));
    ucSearch = new ucClientSearch(frmClientSearch);

    auto* top = new QHBoxLayout;
    top->addWidget(lblInstructions, 1);
    top->addWidget(cmdNew, 0, Qt::AlignTop);
    auto* inner = new QVBoxLayout(frmClientSearch);
    inner->addLayout(top);
    inner->addWidget(ucSearch, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmClientSearch, 1);
    layout->addLayout(bottom);
    resize(620, 460);
    setCaptions();
}

void dlgClientSearch::setCaptions()
{
    // One string sets both the window title and the group title.
    applyString(1524, QStringLiteral("Client Search"), [this](const QString& t) {
        setWindowTitle(t);
        frmClientSearch->setTitle(t);
    });
    applyString(1330, QStringLiteral("&Exit"), [this](const QString& t) { cmdExit->setText(t); });
    applyString(1525, QStringLiteral("&Add New Client"), [this](const QString& t) { cmdNew->setText(t); });
    // existingOnly picks the instructions that leave out the Add New hint; it is read only here,
    // so setCaptions must run again after it changes for the label to follow.
    if (existingOnly)
        applyString(1746, QStringLiteral("Search for an existing client by typing in a few letters in the box below."),
                    [this](const QString& t) { lblInstructions->setText(t); });
    else
        applyString(2268,
                    QStringLiteral("If you want to add a new client, click Add New, or use the box below to search "
                                   "for an existing client."),
                    [this](const QString& t) { lblInstructions->setText(t); });
}

// Works like dlgClient::event: both activation directions go to m_activationFocus.due, and
// activated is emitted only when due returns true.
bool dlgClientSearch::event(QEvent* e)
{
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate)
        && m_activationFocus.due(e->type() == QEvent::WindowActivate))
        emit activated();
    return QDialog::event(e);
}
