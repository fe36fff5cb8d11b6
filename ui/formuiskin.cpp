/*
 * Builds a window that switches the program's skin and edits the colours of its style sheet. After
 * construction a timer runs init, which fills the skin list from the saved state; choosing a row
 * then applies and saves that skin and refreshes the colour rows. Labels, buttons, edits and
 * m_roleValues are parallel lists, joined by a row number from 0 to 7. A colour change takes one
 * path: the edit's text changes, its button is repainted, and changeQss replaces the old colour in
 * QUIConfig::CurrentQSS. Importing ends by running init again, so that the list matches the files
 * on disk.
 */
#include "formuiskin.h"

#include "quiconfig.h"
#include "quihelper.h"
#include "quimessagebox.h"
#include "tiplabel.h"
#include "uihost.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

namespace {

// buildForm pairs entry i with QUIConfig::colorKeys().at(i), so the order here has to follow that
// list. The macro only marks the texts for translation; tr() looks them up by their exact
// spelling.
const char* const kRoleLabels[8] = {
    QT_TRANSLATE_NOOP("FormUiSkin", "Font Color"),        QT_TRANSLATE_NOOP("FormUiSkin", "Panel Color"),
    QT_TRANSLATE_NOOP("FormUiSkin", "Border Color"),      QT_TRANSLATE_NOOP("FormUiSkin", "Normal Color Start"),
    QT_TRANSLATE_NOOP("FormUiSkin", "Normal Color End"),  QT_TRANSLATE_NOOP("FormUiSkin", "Dark Coloar Start"),
    QT_TRANSLATE_NOOP("FormUiSkin", "Dark Coloar End"),   QT_TRANSLATE_NOOP("FormUiSkin", "Hight Color")};

// The position is the skin type that is saved and passed to ReadUIConfig: 0 is the default skin
// without editable colours, 3 the custom sheet. Reordering the names would change the meaning of
// saved settings.
const char* const kSkinNames[4] = {QT_TRANSLATE_NOOP("FormUiSkin", "Default"), QT_TRANSLATE_NOOP("FormUiSkin", "Black"),
                                   QT_TRANSLATE_NOOP("FormUiSkin", "Gray"), QT_TRANSLATE_NOOP("FormUiSkin", "Custom")};

// An unreadable file and an empty one both give an empty string; only ok tells them apart.
QString readText(const QString& path, bool* ok = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (ok)
            *ok = false;
        return QString();
    }
    if (ok)
        *ok = true;
    return QString::fromUtf8(file.readAll());
}

} // namespace

FormUiSkin::FormUiSkin(QWidget* parent)
    : QWidget(parent)
{
    // The order matters: initOther searches for the widgets that buildForm creates, and
    // connectSlotsByName matches the on_... slots to object names that must be set by then. The
    // slots have to be connected before Load runs, since init relies on the combo box signal to
    // apply the saved skin.
    buildForm();
    initArray();
    initOther();
    QMetaObject::connectSlotsByName(this);
    QTimer::singleShot(10, this, SLOT(Load()));
}

FormUiSkin::~FormUiSkin() = default;

void FormUiSkin::buildForm()
{
    setObjectName("FormUiSkin");
    resize(893, 741);

    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    // Created without a parent because setWidget, at the end of this method, hands it to the
    // scroll area.
    auto* contents = new QWidget();
    contents->setObjectName("scrollAreaWidgetContents");
    auto* gridLayout_4 = new QGridLayout(contents);
    gridLayout_4->setObjectName("gridLayout_4");

    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    auto* label_skin = new QLabel(tr("Skin:"), contents);
    label_skin->setObjectName("label_skin");
    comboBox_skinStyle = new QComboBox(contents);
    // The object names of this combo box, the check box and the Import and Export buttons are part
    // of the wiring: connectSlotsByName finds on_comboBox_skinStyle_currentIndexChanged and the
    // like through them. Renaming one silently disconnects its slot.
    comboBox_skinStyle->setObjectName("comboBox_skinStyle");
    comboBox_skinStyle->setMinimumWidth(100);
    checkBox_customSkin = new QCheckBox(tr("Custom Skin"), contents);
    checkBox_customSkin->setObjectName("checkBox_customSkin");
    checkBox_customSkin->setMinimumWidth(100);
    horizontalLayout->addWidget(label_skin);
    horizontalLayout->addWidget(comboBox_skinStyle);
    horizontalLayout->addWidget(checkBox_customSkin);
    horizontalLayout->addStretch();
    gridLayout_4->addLayout(horizontalLayout, 0, 0);

    m_widgetColor = new QWidget(contents);
    m_widgetColor->setObjectName("widgetColor");
    auto* gridLayout_2 = new QGridLayout(m_widgetColor);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setContentsMargins(0, 9, 0, 0);
    const QStringList keys = QUIConfig::colorKeys();
    // Needs at least eight keys. The three widgets of a role are appended to their lists in the
    // same pass, which is what makes one index valid in each of them.
    for (int i = 0; i < 8; ++i) {
        auto* row = new QHBoxLayout();
        row->setObjectName(QString("horizontalLayout_%1").arg(i + 3));
        auto* label = new QLabel(tr(kRoleLabels[i]), m_widgetColor);
        label->setObjectName("lab" + keys.at(i));
        label->setMinimumWidth(120);
        auto* button = new QPushButton(m_widgetColor);
        button->setObjectName("btn" + keys.at(i));
        auto* edit = new QLineEdit(m_widgetColor);
        edit->setObjectName("txt" + keys.at(i));
        edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addWidget(label);
        row->addWidget(button);
        row->addWidget(edit);
        row->addStretch();
        gridLayout_2->addLayout(row, i, 0);
        m_labels << label;
        m_colorButtons << button;
        m_colorEdits << edit;
    }
    auto* horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    auto* label_customTips = new QLabel(
        tr("Note:Closing the window will clear the user-defined color configuration, please export the "
           "configuration file in time to save the current configuration."),
        m_widgetColor);
    label_customTips->setObjectName("label_customTips");
    label_customTips->setMinimumWidth(500);
    label_customTips->setWordWrap(true);
    horizontalLayout_2->addWidget(label_customTips);
    horizontalLayout_2->addStretch();
    gridLayout_2->addLayout(horizontalLayout_2, 8, 0);

    auto* horizontalLayout_11 = new QHBoxLayout();
    horizontalLayout_11->setObjectName("horizontalLayout_11");
    auto* pushButton_import = new QPushButton(tr("Import"), m_widgetColor);
    pushButton_import->setObjectName("pushButton_import");
    auto* pushButton_export = new QPushButton(tr("Export"), m_widgetColor);
    pushButton_export->setObjectName("pushButton_export");
    label_tipMessage = new QLabel(m_widgetColor);
    label_tipMessage->setObjectName("label_tipMessage");
    m_tip = new TipLabel(label_tipMessage, this);
    label_tipMessage->setMinimumWidth(200);
    label_tipMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_11->addWidget(pushButton_import);
    horizontalLayout_11->addWidget(pushButton_export);
    horizontalLayout_11->addWidget(label_tipMessage);
    horizontalLayout_11->addStretch();
    gridLayout_2->addLayout(horizontalLayout_11, 9, 0);

    gridLayout_4->addWidget(m_widgetColor, 1, 0);
    // The expanding spacer takes up spare height, so the rows stay at the top when the window
    // grows.
    gridLayout_4->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    scrollArea->setWidget(contents);
    gridLayout->addWidget(scrollArea, 0, 0);
}

void FormUiSkin::initArray()
{
    for (int i = 0; i < 4; ++i) {
        m_skinNames << QString::fromLatin1(kSkinNames[i]);
        m_skinTypes << i;
    }
}

// The search also finds Import and Export, so their presses reach buttonClick too, where they are
// ignored because they are not in m_colorButtons.
void FormUiSkin::initOther()
{
    for (QPushButton* button : m_widgetColor->findChildren<QPushButton*>())
        connect(button, SIGNAL(pressed()), this, SLOT(buttonClick()));
    for (QLineEdit* edit : m_widgetColor->findChildren<QLineEdit*>())
        connect(edit, SIGNAL(textChanged(QString)), this, SLOT(textChange(QString)));
}

// The check box is enabled first and changeWidgetColorPanel disables it again if the current skin
// is type 0, so the two calls cannot be swapped.
void FormUiSkin::initForm()
{
    checkBox_customSkin->setChecked(false);
    checkBox_customSkin->setEnabled(true);
    changeWidgetColorPanel();
}

void FormUiSkin::Load() { init(); }

void FormUiSkin::init()
{
    bool ok = false;
    const QString custom = readText(UiHost::customSkinPath(), &ok);
    const bool customValid = QUIConfig::ValidColor(custom);

    // Inserting into an empty combo box makes its first row current. Without the block, that
    // signal would apply skin 0 and write it to the settings before the saved type is read below.
    comboBox_skinStyle->blockSignals(true);
    comboBox_skinStyle->clear();
    for (int i = 0; i < m_skinNames.size(); ++i) {
        // The custom skin is offered only while its sheet passes ValidColor. It is the last entry,
        // so leaving it out does not shift the rows before it.
        if (m_skinTypes.at(i) == 3 && !customValid)
            continue;
        comboBox_skinStyle->insertItem(i, tr(m_skinNames.at(i).toLatin1().constData()), m_skinTypes.at(i));
    }
    // The saved choice points to a custom sheet that cannot be used, so the default skin is saved
    // and loaded in its place; findData below would otherwise find no row.
    if (!customValid && UiHost::instance()->skinType() == 3) {
        UiHost::instance()->setSkinType(0);
        UiHost::instance()->writeConfig();
        QUIConfig::ReadUIConfig(0);
    }
    comboBox_skinStyle->blockSignals(false);

    checkBox_customSkin->setChecked(false);
    checkBox_customSkin->setEnabled(false);
    // Done explicitly because unticking a box that is already unticked emits no toggled signal.
    m_widgetColor->setEnabled(false);

    // Row 0 is current after the filling, so a signal follows only for another row. A saved type
    // 2, for example, selects row 2, and the slot then loads that skin and fills the colour rows.
    const int index = comboBox_skinStyle->findData(UiHost::instance()->skinType());
    if (index >= 0)
        comboBox_skinStyle->setCurrentIndex(index);
}

// Runs for the user's choice as well as for the selection made in init. The skin is loaded before
// changeWidgetColorPanel, which reads the colours from QUIConfig::CurrentQSS. The colour panel
// stays locked until the user ticks the check box again.
void FormUiSkin::on_comboBox_skinStyle_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    const int skinType = comboBox_skinStyle->itemData(index).toInt();
    QUIConfig::ReadUIConfig(skinType);
    UiHost::instance()->setSkinType(skinType);
    UiHost::instance()->writeConfig();
    checkBox_customSkin->setChecked(false);
    if (skinType == 0) {
        checkBox_customSkin->setEnabled(false);
        initColor();
    } else {
        checkBox_customSkin->setEnabled(true);
    }
    m_widgetColor->setEnabled(false);
    changeWidgetColorPanel();
}

void FormUiSkin::changeWidgetColorPanel()
{
    // With no current row the data is an invalid QVariant, which converts to 0 and is treated like
    // the default skin.
    const int skinType = comboBox_skinStyle->currentData().toInt();
    if (skinType != 0) {
        checkColor(QUIConfig::CurrentQSS);
    } else {
        checkBox_customSkin->setEnabled(false);
        initColor();
    }
}

void FormUiSkin::on_checkBox_customSkin_toggled(bool checked) { m_widgetColor->setEnabled(checked); }

// Clearing the text does not reset the button, since setColor ignores a text without a leading
// "#"; the button's style is therefore cleared separately.
void FormUiSkin::initColor()
{
    for (int i = 0; i < 8; ++i) {
        m_colorEdits.at(i)->setText(QString());
        m_colorButtons.at(i)->setStyleSheet(QString());
    }
}

// Takes the seven characters right after the first "key:" as the colour. For a key K, the text
// "K:#1A2B3C;" gives index 0 and mid(2, 7), which is "#1A2B3C". A key that is not found leaves its
// row unchanged. The sheet is passed by value, so the search continues in the same text even if a
// text change updates CurrentQSS meanwhile.
void FormUiSkin::checkColor(QString str)
{
    const QStringList& keys = QUIConfig::colorKeys();
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys.at(i) + ":";
        const int index = str.indexOf(key);
        if (index < 0)
            continue;
        const QString value = str.mid(index + key.length(), 7);
        setColor(m_colorEdits.at(i), value);
        m_roleValues[i] = value;
    }
}

// Setting the text is enough: textChanged leads through textChange to the button and the sheet.
// Texts shorter than "#RRGGBB" or without "#" are dropped.
void FormUiSkin::setColor(QLineEdit* txt, QString strColor)
{
    if (strColor.startsWith("#") && strColor.length() >= 7)
        txt->setText(strColor);
}

// Returns -1 for an object that is not one of the colour edits, including a null sender.
int FormUiSkin::rowOfLineEdit(QObject* edit) const
{
    for (int i = 0; i < m_colorEdits.size(); ++i)
        if (m_colorEdits.at(i) == edit)
            return i;
    return -1;
}

void FormUiSkin::textChange(QString text)
{
    const int row = rowOfLineEdit(sender());
    if (row >= 0)
        setColor(m_colorButtons.at(row), text);
}

// Half-typed input such as "#1A2" ends here, so the running program is restyled only once at least
// seven characters are present.
void FormUiSkin::setColor(QPushButton* btn, QString strColor)
{
    if (!strColor.startsWith("#") || strColor.length() < 7)
        return;
    btn->setStyleSheet(QString("QPushButton{background-color:%1}").arg(strColor));
    const int row = m_colorButtons.indexOf(btn);
    if (row >= 0)
        changeQss(m_roleValues[row], strColor);
}

// Works by text replacement: with color "#1A2B3C" and strColor "#FF0000", each "#1A2B3C" in the
// sheet becomes "#FF0000". color refers to the entry in m_roleValues and has to be updated as
// well, or the next edit would search for a colour that is gone. An empty color means that nothing
// has been read for the role yet, so there is nothing to replace. The comparison is
// case-sensitive, so the stored value must be spelled as in the sheet.
void FormUiSkin::changeQss(QString& color, QString strColor)
{
    if (color.isEmpty() || color == strColor)
        return;
    QString qss = QUIConfig::CurrentQSS;
    qss.replace(color, strColor, Qt::CaseSensitive);
    color = strColor;
    QUIConfig::CheckColor(qss);
    QUIConfig::UpdateUIConfig(qss);
}

void FormUiSkin::buttonClick()
{
    const int row = m_colorButtons.indexOf(qobject_cast<QPushButton*>(sender()));
    if (row >= 0)
        changeColor(m_colorEdits.at(row));
}

// Pads to two digits, so 10 becomes "0A" and 255 "FF"; a component from 0 to 255 always gives
// exactly two characters.
QString FormUiSkin::decimalToStrHex(int decimal)
{
    QString temp = QString::number(decimal, 16);
    if (temp.length() == 1)
        temp = "0" + temp;
    return temp.toUpper();
}

void FormUiSkin::changeColor(QLineEdit* txt)
{
    // Cancelling the dialog returns an invalid colour, which leaves the row as it was. Red 255,
    // green 160 and blue 5 give "#FFA005".
    const QColor color = QColorDialog::getColor(Qt::white, nullptr, QString());
    if (!color.isValid())
        return;
    const QString text =
        ("#" + decimalToStrHex(color.red()) + decimalToStrHex(color.green()) + decimalToStrHex(color.blue()))
            .toUpper();
    setColor(txt, text);
}

void FormUiSkin::on_pushButton_import_clicked()
{
    const QString fileName = QFileDialog::getOpenFileName(
        this, tr("Vantrel"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        tr("All Files (*.*);;Skin Files (*.css);"));
    if (fileName.isEmpty())
        return;
    importSkin(fileName);
}

// Checks everything before it touches the custom sheet: the extension, the data folder and the
// colours in the file. Each failure returns before the skin type is changed, so the current skin
// stays in force.
void FormUiSkin::importSkin(const QString& fileName)
{
    if (!fileName.endsWith(".css", Qt::CaseInsensitive)) {
        QUIMessageBox::showMessage(tr("Vantrel"), tr("Selected file is not a xxx.css file!"), QUIMessageBox::Warning,
                                   this);
        return;
    }
    const QString folder = UiHost::dataFolder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        slot_failedTip();
        return;
    }
    bool ok = false;
    const QString text = readText(fileName, &ok);
    if (!ok || !QUIConfig::ValidColor(text)) {
        slot_failedTip();
        return;
    }

    // The new sheet is written to a temporary file beside "custom.css" and
    // renamed over it only once complete, so a failed copy keeps the
    // existing custom sheet; importing "custom.css" itself leaves it alone.
    const QString target = UiHost::customSkinPath();
    const QString source = QFileInfo(fileName).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a first import, with no target
    // yet, always differs from the source and is copied.
    if (source.isEmpty() || source != QFileInfo(target).canonicalFilePath()) {
        QFile in(fileName);
        // Opened without the Text flag, unlike in readText, so the copy keeps the line endings
        // byte for byte.
        if (!in.open(QIODevice::ReadOnly)) {
            slot_failedTip();
            return;
        }
        const QByteArray bytes = in.readAll();
        QSaveFile out(target);
        // commit does the renaming. If the write is short or fails, out is destroyed without a
        // commit and the temporary file is discarded.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            slot_failedTip();
            return;
        }
    }

    slot_successTip();
    // The sheet has to be in place before type 3 is loaded. Running Load afterwards adds the
    // "Custom" row if it was not listed before and selects it.
    QUIConfig::ReadUIConfig(3);
    UiHost::instance()->setSkinType(3);
    UiHost::instance()->writeConfig();
    QTimer::singleShot(10, this, SLOT(Load()));
}

void FormUiSkin::on_pushButton_export_clicked()
{
    // Tested before the dialog so that the user is not asked for a file name in vain; exportSkin
    // tests again because it can be called directly.
    if (QUIConfig::CurrentQSS.isEmpty()) {
        slot_failedTip();
        return;
    }
    const QString proposed = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + "/custom1";
    const QString fileName =
        QFileDialog::getSaveFileName(this, tr("Export"), proposed, "CSS Files (*.css);;All Files (*)");
    if (fileName.isEmpty())
        return;
    exportSkin(fileName);
}

void FormUiSkin::exportSkin(const QString& fileName)
{
    if (QUIConfig::CurrentQSS.isEmpty()) {
        slot_failedTip();
        return;
    }
    QFile file(fileName);
    // An existing file of that name is emptied on opening, so the old contents are lost from here
    // on.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        slot_failedTip();
        return;
    }
    file.write(QUIConfig::CurrentQSS.toUtf8());
    file.close();
    slot_successTip();
}

void FormUiSkin::slot_defaultTip() { m_tip->Clear(); }

void FormUiSkin::slot_successTip()
{
    m_tip->Show(tr("Configuration success!"), true);
}

void FormUiSkin::slot_failedTip()
{
    m_tip->Show(tr("Configuration failure!"), false);
}
