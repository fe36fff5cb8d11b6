// Skin sheets from outside (an imported or hand-edited custom.css): the
// validity test, reading the eight role colours, a role replaced as the skin
// window does it, and the sheet applied to a small widget tree offscreen.
#include "fuzz_cheap_inputs.h"
#include "ui/quiconfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QWidget* g_root = nullptr;

void setUp()
{
    static int argc = 1;
    static char name[] = "fuzz_ui_skin";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    g_root = new QWidget;
    g_root->setObjectName("framelesswindow");
    auto* layout = new QVBoxLayout(g_root);
    layout->addWidget(new QLineEdit("text"));
    layout->addWidget(new QPushButton("button"));
    layout->addWidget(new QCheckBox("check"));
    auto* combo = new QComboBox;
    combo->addItems({"a", "b"});
    layout->addWidget(combo);
    auto* tree = new QTreeWidget;
    tree->setObjectName("treeView");
    new QTreeWidgetItem(tree, {"row"});
    layout->addWidget(tree);
    g_root->resize(200, 200);
    g_root->show();
    // Font and style caches are filled once here, not charged to an input
    // (fontconfig keeps what its first configuration load allocates).
    QFontMetrics(QGuiApplication::font()).horizontalAdvance("text");
    qApp->setStyleSheet("QWidget{color:#000000;background:#F0F0F0;}");
    g_root->grab();
    qApp->setStyleSheet(QString());
    g_root->grab();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzCheapInputs(argc, argv);
    // What Qt and fontconfig allocate and keep (or drop) while starting up
    // is theirs, not an input's: leak checks ignore it.
    __lsan_disable();
    setUp();
    __lsan_enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString sheet = QString::fromUtf8(bytes);

    const bool valid = QUIConfig::ValidColor(sheet);
    QUIConfig::CheckColor(sheet);
    if (valid) {
        for (const QString& key : QUIConfig::colorKeys())
            if (!sheet.contains(key + ":"))
                std::abort();
    }
    // A role's text replaced everywhere, as a colour edit does.
    QString edited = sheet;
    if (!QUIConfig::TextColor.isEmpty())
        edited.replace(QUIConfig::TextColor, "#123456");
    QUIConfig::CheckColor(edited);
    QUIConfig::UpdateUIConfig(edited);
    g_root->grab(QRect(0, 0, 64, 64));
    return 0;
}
