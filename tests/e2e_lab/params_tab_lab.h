// Driving the configuration tab of the running program (ProgramLab) as a
// user does, and reading what the simulator stores, for the suites that
// test the parameter forms end to end:
//
//   ParamsTab::Show();                         // the "Configurations" tab
//   ParamsTab::ClickCamera(3);                 // a click on its tree item
//   auto* form = ParamsTab::OpenPage("Maintenance", "Scheduled Restart");
//   ParamsTab::WaitRead(form);                 // its Load() has run
//   const auto before = StoredFields(3, kRebootScheme);
//   ... type, click Save ...
//   EXPECT_EQ(ChangedFields(before, StoredFields(3, kRebootScheme)), ...);
//
// Every wait is bounded; a failed step reports itself with ADD_FAILURE and
// returns false or null, so a case stops with ASSERT_TRUE on the result.
#pragma once

#include "program_lab.h"

#include "params/formtabparam.h"
#include "params/paramform.h"
#include "shell/mainwindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <set>

namespace paramslab {

// ---- The configuration tab

struct ParamsTab
{
    static FormTabParam* Tab() { return ProgramLab::Main() ? ProgramLab::Main()->paramTab() : nullptr; }

    // Clicks tab `index` of a tab widget on its tab bar.
    static bool ClickTab(QTabWidget* tabs, int index)
    {
        if (!tabs || index < 0 || index >= tabs->count())
            return false;
        if (tabs->currentIndex() == index)
            return true;
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        return WaitFor([&] { return tabs->currentIndex() == index; }, 2000);
    }

    // Makes "Configurations" the main window's current tab.
    static bool Show()
    {
        QTabWidget* main = ProgramLab::Main()->tabWidget();
        const int index = main->indexOf(Tab());
        if (!ClickTab(main, index)) {
            ADD_FAILURE() << "the Configurations tab did not become current";
            return false;
        }
        return true;
    }

    // The tree's item of camera index (null when it has none).
    static QTreeWidgetItem* Item(int index) { return Tab()->DeviceItem(ProgramLab::Mac(index)); }

    // The number of camera items below the tree's root.
    static int ItemCount() { return Tab()->RootItem()->childCount(); }

    // Whether the tree item shows the logged-in icon.
    static bool ItemOnline(int index)
    {
        QTreeWidgetItem* item = Item(index);
        if (!item)
            return false;
        return item->icon(0).pixmap(16, 16).toImage() == FormTabParam::DeviceIcon(true).pixmap(16, 16).toImage();
    }

    // A mouse click on camera index in the device tree.
    static bool ClickCamera(int index)
    {
        QTreeWidget* tree = Tab()->DeviceTree();
        QTreeWidgetItem* item = Item(index);
        if (!item) {
            ADD_FAILURE() << "camera " << index << " has no tree item";
            return false;
        }
        tree->scrollToItem(item);
        QCoreApplication::processEvents();
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        if (Tab()->CurrentMac() != ProgramLab::Mac(index)) {
            ADD_FAILURE() << "the click on camera " << index << " did not select it";
            return false;
        }
        return true;
    }

    // The index of the tab titled `title` (-1 when none is).
    static int TabIndex(QTabWidget* tabs, const QString& title)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == title)
                return i;
        }
        return -1;
    }

    // The titles of a group's pages, in tab order.
    static QStringList PageTitles(params::Group group)
    {
        QStringList titles;
        QTabWidget* tabs = Tab()->PageTabs(group);
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        return titles;
    }

    // Clicks the group tab, then the page tab, by their titles; the form on
    // the page (null with a failure when either is missing).
    static ParamForm* OpenPage(const QString& group, const QString& page)
    {
        QTabWidget* groups = Tab()->GroupTabs();
        const int g = TabIndex(groups, group);
        if (!ClickTab(groups, g)) {
            ADD_FAILURE() << "no group tab " << group.toStdString();
            return nullptr;
        }
        QTabWidget* pages = g >= 0 ? Tab()->PageTabs(params::Group(g)) : nullptr;
        const int p = pages ? TabIndex(pages, page) : -1;
        if (!ClickTab(pages, p)) {
            ADD_FAILURE() << "no page " << page.toStdString() << " in " << group.toStdString();
            return nullptr;
        }
        return qobject_cast<ParamForm*>(pages->widget(p));
    }

    // Waits until the form's scheduled read has run (its Load() ends before
    // the pending mark is cleared; a box of the read is answered inside).
    static bool WaitRead(ParamForm* form, int ms = 10000)
    {
        if (!form)
            return false;
        if (!WaitFor([form] { return !form->Jobs().IsReadPending(); }, ms)) {
            ADD_FAILURE() << form->objectName().toStdString() << ": the read did not end";
            return false;
        }
        QCoreApplication::processEvents();
        return true;
    }

    // OpenPage, then WaitRead: the form once read (null when a step failed).
    static ParamForm* OpenRead(const QString& group, const QString& page)
    {
        ParamForm* form = OpenPage(group, page);
        return WaitRead(form) ? form : nullptr;
    }

    // ClickCamera(index), then OpenRead.
    static ParamForm* OpenRead(int index, const QString& group, const QString& page)
    {
        return ClickCamera(index) ? OpenRead(group, page) : nullptr;
    }
};

// The base of a suite of the configuration tab's pages. The suite starts
// the program in its own SetUpTestSuite (StartProgram with its options);
// it is stopped after the suite, and each case begins with "Configurations"
// the current tab.
class ParamsTabSuite : public ProgramLab
{
public:
    static void TearDownTestSuite() { StopProgram(); }

protected:
    void SetUp() override
    {
        ProgramLab::SetUp();
        if (!HasFatalFailure()) {
            ASSERT_TRUE(ParamsTab::Show());
        }
    }

    // Camera index alone is checked (the saves and commands go to it).
    static void CheckOnly(int index)
    {
        theApp.SetCheckedFlagAll(false);
        Object(index)->SetCheckedFlag(true);
    }

    // Ends the simulator's faults of cameras 0 to count - 1.
    static void ClearFaults(int count)
    {
        for (int i = 0; i < count; ++i)
            camsim::clearFaults(i);
    }
};

// A widget of a form by object name (a failure when it has none).
template <class W>
W* Child(QWidget* form, const char* name)
{
    W* w = form ? form->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!w)
        ADD_FAILURE() << "no " << name << " in " << (form ? form->objectName().toStdString() : "(null)");
    return w;
}

// Presses a form's button with the mouse, waits until the form's camera
// calls have ended (they run on workers), then lets the queued reports of
// the call (results, failed-device news) arrive.
inline void Press(QWidget* form, const char* name)
{
    QAbstractButton* button = Child<QAbstractButton>(form, name);
    ProgramLab::Click(button);
    QTest::qWait(20);
    CameraForm* owner = nullptr;
    for (QWidget* w = button; w && !owner; w = w->parentWidget())
        owner = qobject_cast<CameraForm*>(w);
    if (owner && !WaitFor([owner] { return !owner->IsBusy(); }, 20000))
        ADD_FAILURE() << owner->objectName().toStdString() << ": the call after " << name
                      << " did not end";
    QTest::qWait(50);
}

// The tip label's colour: "red", "blue" or "" (no colour set).
inline QString TipColour(const QLabel* label)
{
    const QString sheet = label ? label->styleSheet() : QString();
    if (sheet.contains(QLatin1String("rgb(255,0,0)")))
        return QStringLiteral("red");
    if (sheet.contains(QLatin1String("rgb(0,170,255)")))
        return QStringLiteral("blue");
    return QString();
}

// ---- What the simulator stores and received

// The stored document of a read key ("/cgi/network.cgi?get=ntp").
inline QString StoredDocument(int index, const char* key)
{
    return camsim::camera(index).value(QLatin1String("store")).toObject().value(QLatin1String(key)).toString();
}

// Every attribute of a document, as "element[n]/element[m]@attribute" ->
// value, so two readings compare field by field.
inline QMap<QString, QString> Fields(const QString& document)
{
    QMap<QString, QString> fields;
    QXmlStreamReader xml(document);
    QStringList path;
    QList<QMap<QString, int>> seen{{}};
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const int n = seen.last()[name]++;
            path << QStringLiteral("%1[%2]").arg(name).arg(n);
            seen << QMap<QString, int>();
            for (const QXmlStreamAttribute& a : xml.attributes())
                fields.insert(path.join(QLatin1Char('/')) + QLatin1Char('@') + a.name().toString(),
                              a.value().toString());
        } else if (xml.isEndElement()) {
            path.removeLast();
            seen.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            fields.insert(path.join(QLatin1Char('/')), xml.text().toString());
        }
    }
    if (xml.hasError())
        ADD_FAILURE() << "not a document: " << document.toStdString();
    return fields;
}

// Camera index's address.
inline QString CameraIp(int index)
{
    return camsim::camera(index).value(QLatin1String("ip")).toString();
}

// Replaces one attribute of camera index's stored document `key` (the
// simulator then answers its reads with it).
inline void StoreWith(int index, const char* key, const char* attribute, const QString& value)
{
    QString doc = StoredDocument(index, key);
    const QRegularExpression re(QStringLiteral("\\b%1=\"[^\"]*\"").arg(QLatin1String(attribute)));
    ASSERT_TRUE(doc.contains(re)) << key << " has no " << attribute << ": " << doc.toStdString();
    doc.replace(re, QStringLiteral("%1=\"%2\"").arg(QLatin1String(attribute), value));
    camsim::postJson("/cameras/" + std::to_string(index) + "/config", QJsonObject{{QLatin1String(key), doc}});
}

inline QMap<QString, QString> StoredFields(int index, const char* key)
{
    return Fields(StoredDocument(index, key));
}

// The value of the first field whose path ends with `suffix` ("@name").
inline QString Field(const QMap<QString, QString>& fields, const QString& suffix)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key().endsWith(suffix))
            return it.value();
    }
    return QString();
}

// The attribute names (the part after '@', or the path) of the fields that
// differ between two readings; numbers compare by value ("1.000000" = "1").
inline std::set<std::string> ChangedFields(const QMap<QString, QString>& before,
                                           const QMap<QString, QString>& after)
{
    std::set<std::string> changed;
    auto same = [](const QString& a, const QString& b) {
        if (a == b)
            return true;
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        return okA && okB && x == y;
    };
    QSet<QString> keys;
    for (const QString& k : before.keys())
        keys << k;
    for (const QString& k : after.keys())
        keys << k;
    for (const QString& k : keys) {
        if (!before.contains(k) || !after.contains(k) || !same(before[k], after[k]))
            changed.insert(k.mid(k.lastIndexOf(QLatin1Char('@')) + 1).toStdString());
    }
    return changed;
}

// The requests of camera index after `since` whose target (path and the
// query's arguments other than data and auth) contains `part`.
inline std::vector<QJsonObject> Requests(int index, const char* part, double since)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : camsim::requests(index, since)) {
        const QJsonObject query = r.value(QLatin1String("query")).toObject();
        QStringList args;
        for (const QString& key : query.keys()) {
            if (key != QLatin1String("data") && key != QLatin1String("auth"))
                args << key + QLatin1Char('=') + query.value(key).toString();
        }
        const QString target = r.value(QLatin1String("path")).toString() + QLatin1Char('?') + args.join(QLatin1Char('&'));
        if (target.contains(QLatin1String(part)))
            out.push_back(r);
    }
    return out;
}

// How many writes ("set=") camera index received after since.
inline int Writes(int index, double since)
{
    return int(Requests(index, "set=", since).size());
}

// Presses the form's button save: camera index receives one request
// `written`, and of its fields stored under `stored` exactly `changed`
// differ from before. The stored fields after the save.
inline QMap<QString, QString> SaveChanging(QWidget* form, const char* save, int index, const char* written,
                                           const char* stored, const QMap<QString, QString>& before,
                                           const std::set<std::string>& changed)
{
    const double since = ProgramLab::Now();
    Press(form, save);
    EXPECT_EQ(Requests(index, written, since).size(), 1u);
    const QMap<QString, QString> after = StoredFields(index, stored);
    EXPECT_EQ(ChangedFields(before, after), changed);
    return after;
}

// The form's tip says "Configuration success!", in blue.
inline void ExpectSuccessTip(QWidget* form)
{
    auto* tip = Child<QLabel>(form, "label_tipMessage");
    EXPECT_EQ(tip->text(), "Configuration success!");
    EXPECT_EQ(TipColour(tip), "blue");
}

}  // namespace paramslab
