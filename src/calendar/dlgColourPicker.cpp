/*
 * Builds the status colour dialog. A status combo sits on top, then a group with red, green and
 * blue sliders, read-only number boxes and a colour preview, then the Restore, Save and Cancel
 * buttons. setCaptions puts the string-table captions on the controls at construction. The
 * ml_RuntimeSupport callback calls changeLanguage and then setCaptions again on each language
 * change.
 */
#include "calendar/dlgColourPicker.h"

#include "app/MlStringModule.h"
#include "app/WidgetHelpers.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace
{

QSlider* slider(QWidget* parent, const char* name)
{
    auto* s = named(new QSlider(Qt::Horizontal, parent), name);
    // 0 to 255, the range of one colour channel.
    s->setRange(0, 255);
    s->setMinimumWidth(220);
    return s;
}

QLineEdit* numberBox(QWidget* parent, const char* name)
{
    auto* t = named(new QLineEdit(parent), name);
    // Read only, so the value cannot be typed; only code sets it.
    t->setReadOnly(true);
    t->setAlignment(Qt::AlignRight);
    // Wide enough for four zeros plus 12 pixels of margin, so any three-digit value fits.
    t->setFixedWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    return t;
}

} // namespace

dlgColourPicker::dlgColourPicker(QWidget* parent)
    : QDialog(parent), ml_RuntimeSupport([this](int id, const QString& name) {
          changeLanguage(id, name);
          setCaptions();
      })
{
    setObjectName(QStringLiteral("dlgColourPicker"));
    setWindowTitle(QStringLiteral("Status Colour Picker"));
    lblStatus = named(new QLabel(QStringLiteral("Status:"), this), "lblStatus");
    cboStatus = named(new QComboBox(this), "cboStatus");
    cboStatus->setMinimumWidth(240);
    frmColourChoose =
        named(new QGroupBox(QStringLiteral("Choose a status, then set the colour."), this), "frmColourChoose");
    slRed = slider(frmColourChoose, "slRed");
    slGreen = slider(frmColourChoose, "slGreen");
    slBlue = slider(frmColourChoose, "slBlue");
    txtRed = numberBox(frmColourChoose, "txtRed");
    txtGreen = numberBox(frmColourChoose, "txtGreen");
    txtBlue = numberBox(frmColourChoose, "txtBlue");
    picColour = named(new QFrame(frmColourChoose), "picColour");
    picColour->setFrameShape(QFrame::Box);
    picColour->setAutoFillBackground(true);
    picColour->setMinimumSize(72, 72);
    cmdSave = named(new QPushButton(QStringLiteral("&Save"), this), "cmdSave");
    cmdRestore = named(new QPushButton(QStringLiteral("Restore System Defaults"), this), "cmdRestore");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    // None of them is auto-default, so Enter does not press whichever one has focus.
    for (QPushButton* b : {cmdSave, cmdRestore, cmdCancel})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lblStatus);
    top->addWidget(cboStatus, 1);

    auto* grid = new QGridLayout(frmColourChoose);
    const QColor marks[] = {Qt::red, Qt::green, Qt::blue};
    QSlider* sliders[] = {slRed, slGreen, slBlue};
    QLineEdit* boxes[] = {txtRed, txtGreen, txtBlue};
    // Row i holds channel i's swatch, slider and number box, in columns 0 to 2.
    for (int i = 0; i < 3; ++i) {
        // A small swatch tells the three sliders apart without words.
        auto* mark = new QFrame(frmColourChoose);
        mark->setFixedSize(12, 12);
        mark->setAutoFillBackground(true);
        QPalette p = mark->palette();
        p.setColor(QPalette::Window, marks[i]);
        mark->setPalette(p);
        grid->addWidget(mark, i, 0);
        grid->addWidget(sliders[i], i, 1);
        grid->addWidget(boxes[i], i, 2);
    }
    // The preview spans all three rows in column 3.
    grid->addWidget(picColour, 0, 3, 3, 1);
    // Only the slider column grows when the dialog widens.
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdRestore);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frmColourChoose);
    layout->addLayout(buttons);
    // Called last, because its lambdas use the controls created above.
    setCaptions();
}

void dlgColourPicker::setCaptions()
{
    // Each caption goes through applyString with its string number and its English text, and the
    // setter receives the text it yields.
    applyString(1536, QStringLiteral("Status Colour Picker"), [this](const QString& t) { setWindowTitle(t); });
    applyString(1538, QStringLiteral("Choose a status, then set the colour."),
                [this](const QString& t) { frmColourChoose->setTitle(t); });
    applyString(1420, QStringLiteral("Status:"), [this](const QString& t) { lblStatus->setText(t); });
    applyString(1539, QStringLiteral("&Save"), [this](const QString& t) { cmdSave->setText(t); });
    applyString(1537, QStringLiteral("Restore System Defaults"), [this](const QString& t) { cmdRestore->setText(t); });
    applyString(1369, QStringLiteral("&Cancel"), [this](const QString& t) { cmdCancel->setText(t); });
}
