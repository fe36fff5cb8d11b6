#include "formtabparam.h"

#include "paramform.h"
#include "paramgates.h"

#include "fennick/cameratext.h"
#include "fennick/fennickapp.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>
#include <utility>

using params::Group;
using params::Page;

namespace {

constexpr int kMacRole = Qt::UserRole;
// Refresh waits this long after stopping discovery before removing the
// cameras and searching again.
constexpr int kCleanDelayMs = 100;

}  // namespace

const QIcon& FormTabParam::DeviceIcon(bool online)
{
    static const QIcon on(QStringLiteral(":/ico/cam1.ico"));
    static const QIcon off(QStringLiteral(":/ico/cam2.ico"));
    return online ? on : off;
}

FormTabParam::FormTabParam(QWidget* parent, FennickApp* controller, FormMaker maker)
    : QWidget(parent), m_app(controller ? controller : &theApp), m_maker(std::move(maker))
{
    SetupUi();
    m_groups->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(this);
    // The page handlers first: adding a group's first page runs its handler.
    connect(m_groups, &QTabWidget::currentChanged, this, &FormTabParam::on_tabWidget_param_currentChanged);
    for (int g = 0; g < params::kGroupCount; ++g)
        connect(m_pageTabs[g], &QTabWidget::currentChanged, this,
                [this, g](int index) { OnPageChanged(Group(g), index); });

    InitTreeValue();
    InitForm();

    // Then the recorders, which run after the handlers on every change.
    connect(m_groups, &QTabWidget::currentChanged, this, [this](int index) { RecordPosition(0, index); });
    for (int g = 0; g < params::kGroupCount; ++g) {
        const int field = params::kGroups[g].remembered;
        connect(m_pageTabs[g], &QTabWidget::currentChanged, this,
                [this, field](int index) { RecordPosition(field, index); });
    }
}

FormTabParam::~FormTabParam()
{
    QMutexLocker lock(&m_treeLock);
    m_items.clear();
    delete m_root;
    m_root = nullptr;
}

void FormTabParam::resizeEvent(QResizeEvent* event)
{
    Q_UNUSED(event);
}

void FormTabParam::SetupUi()
{
    setObjectName(QStringLiteral("FormTabParam"));
    setWindowTitle(tr("Form"));
    auto* top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout_13"));
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);

    auto* treeSide = new QWidget(this);
    treeSide->setObjectName(QStringLiteral("widget_tree"));
    treeSide->setMaximumWidth(260);
    auto* treeLayout = new QGridLayout(treeSide);
    treeLayout->setObjectName(QStringLiteral("gridLayout"));
    treeLayout->setSpacing(6);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(treeSide);
    m_tree->setObjectName(QStringLiteral("treeWidget_device"));
    m_tree->setFrameShape(QFrame::StyledPanel);
    m_tree->setFrameShadow(QFrame::Sunken);
    m_tree->setLineWidth(0);
    treeLayout->addWidget(m_tree, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(9, 9, 0, 9);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_refresh = new QPushButton(tr("Refresh"), treeSide);
    m_refresh->setObjectName(QStringLiteral("pushButton_clean"));
    buttons->addWidget(m_refresh);
    treeLayout->addLayout(buttons, 1, 0);
    top->addWidget(treeSide, 0, 0);

    auto* paramSide = new QWidget(this);
    paramSide->setObjectName(QStringLiteral("widget_param"));
    paramSide->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* paramLayout = new QGridLayout(paramSide);
    paramLayout->setObjectName(QStringLiteral("gridLayout_12"));
    paramLayout->setContentsMargins(0, 0, 0, 0);
    m_groups = new QTabWidget(paramSide);
    m_groups->setObjectName(QStringLiteral("tabWidget_param"));
    m_groups->setTabPosition(QTabWidget::North);
    m_groups->setTabShape(QTabWidget::Rounded);
    m_groups->setDocumentMode(true);
    m_groups->setTabsClosable(false);
    m_groups->setMovable(false);
    m_groups->setTabBarAutoHide(false);
    paramLayout->addWidget(m_groups, 0, 0);
    top->addWidget(paramSide, 0, 1);

    // The group pages are made in the tab widget's page stack, where adding
    // them puts them (a widget moved there would be styled again).
    QWidget* stack = m_groups->findChild<QStackedWidget*>(QStringLiteral("qt_tabwidget_stackedwidget"),
                                                         Qt::FindDirectChildrenOnly);
    if (!stack)
        stack = m_groups;
    for (const params::GroupRow& row : params::kGroups) {
        auto* page = new QWidget(stack);
        page->setObjectName(QLatin1String(row.pageName));
        auto* layout = new QGridLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* tabs = new QTabWidget(page);
        tabs->setObjectName(QLatin1String(row.tabsName));
        tabs->setDocumentMode(true);
        layout->addWidget(tabs, 0, 0);
        m_pageTabs[int(row.group)] = tabs;
        m_groups->addTab(page, params::Title(row.title));
    }
}

void FormTabParam::InitTreeValue()
{
    QMutexLocker lock(&m_treeLock);
    m_items.clear();
    m_tree->clear();
    m_tree->setHeaderLabels({tr("Device List")});
    m_tree->header()->setVisible(false);
    m_root = new QTreeWidgetItem(m_tree);
    m_root->setText(0, tr("Device List"));
    m_root->setIcon(0, QIcon(QStringLiteral(":/ico/group.ico")));
    m_root->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    m_root->setData(0, kMacRole, QStringLiteral("root"));
    m_tree->expandAll();
}

void FormTabParam::InitForm()
{
    // Every page's tab holds an empty stand-in until its form is built; the
    // groups' signals stay blocked so that no group's first tab counts as
    // shown while the tab is being put together.
    for (const params::PageRow& row : params::kPages) {
        QTabWidget* tabs = m_pageTabs[int(row.group)];
        auto* standIn = new QWidget(tabs);
        const bool blocked = tabs->blockSignals(true);   // not a form's control: the tab's page list
        tabs->addTab(standIn, params::Title(row.title));
        tabs->blockSignals(blocked);   // not a form's control: the tab's page list
        m_pageWidgets[int(row.page)] = standIn;
    }
    // The group shown first shows its first page.
    OnPageChanged(Group(m_groups->currentIndex()), m_pageTabs[m_groups->currentIndex()]->currentIndex());
}

ParamForm* FormTabParam::form(Page page)
{
    const int p = int(page);
    if (m_forms[p])
        return m_forms[p];
    const params::PageRow& row = params::RowOf(page);
    QTabWidget* tabs = m_pageTabs[int(row.group)];
    QWidget* standIn = m_pageWidgets[p];
    // The stand-in's parent is the group's page stack: the form is made
    // there, so putting it in the tab does not move (and re-style) it.
    QWidget* stack = standIn->parentWidget();
    ParamForm* made = m_maker ? m_maker(row, stack) : row.factory(stack, m_app);
    m_forms[p] = made;
    m_pageWidgets[p] = made;
    const int at = tabs->indexOf(standIn);
    if (at >= 0) {
        const bool blocked = tabs->blockSignals(true);   // not a form's control: the tab's page list
        const bool current = tabs->currentIndex() == at;
        tabs->insertTab(at, made, tabs->tabText(at));
        tabs->removeTab(at + 1);
        if (current)
            tabs->setCurrentIndex(at);
        tabs->blockSignals(blocked);   // not a form's control: the tab's page list
    }
    standIn->deleteLater();
    made->SetPositions(m_positions);   // a page's inner tabs are remembered with the rest
    if (!m_mac.isEmpty())
        made->UpdateMac(m_mac);
    return made;
}

int FormTabParam::PageAt(Group group, int index) const
{
    QWidget* shown = m_pageTabs[int(group)]->widget(index);
    if (!shown)
        return -1;
    for (const params::PageRow& row : params::kPages) {
        if (row.group == group && m_pageWidgets[int(row.page)] == shown)
            return int(row.page);
    }
    return -1;
}

// ---------------------------------------------------------------------------
// The device tree

QTreeWidgetItem* FormTabParam::ItemOf(const QString& mac) const
{
    return m_root ? m_items.value(mac, nullptr) : nullptr;
}

QTreeWidgetItem* FormTabParam::DeviceItem(const QString& mac) const
{
    QMutexLocker lock(&m_treeLock);
    return ItemOf(mac);
}

void FormTabParam::OnSearchResult(const QString& szMac)
{
    const QSharedPointer<DeviceObject> camera = m_app->QueryObject(szMac);
    if (!camera)
        return;
    _ZVK_EVENT_DEVICE_INFO_EX record;
    std::memset(&record, 0, sizeof record);
    camera->GetSearchInfo(&record);
    // The camera's own text, shown by the one rule for camera text.
    const QString ip = fennick::ShownCameraText(record.DeviceIp);

    QMutexLocker lock(&m_treeLock);
    if (QTreeWidgetItem* item = ItemOf(szMac)) {
        // The second card's record does not replace the first card's address.
        if (!(record.Nic == 1 && camera->ExistDoubleNicInfo()))
            item->setText(0, ip);
        return;
    }
    auto* item = new QTreeWidgetItem(m_root);
    item->setText(0, ip);
    item->setIcon(0, DeviceIcon(false));
    item->setData(0, kMacRole, szMac);
    m_items.insert(szMac, item);
    // The list opens with its first camera (an item without children does
    // not open); walking the whole tree per camera made arrivals quadratic.
    if (!m_root->isExpanded())
        m_root->setExpanded(true);
}

void FormTabParam::OnNetEvent(const QString& szMac, int nStates)
{
    if (!m_app->QueryObject(szMac))
        return;
    QMutexLocker lock(&m_treeLock);
    if (QTreeWidgetItem* item = ItemOf(szMac))
        item->setIcon(0, DeviceIcon(nStates != 0));
}

void FormTabParam::OnRemoveDevice(const QString& szMac)
{
    Q_UNUSED(szMac);
}

void FormTabParam::OnRemoveAllDevice()
{
    QMutexLocker lock(&m_treeLock);
    if (!m_root)
        return;
    m_items.clear();
    m_positions->Clear();
    const QList<QTreeWidgetItem*> items = m_root->takeChildren();
    qDeleteAll(items);
}

void FormTabParam::UpdateMac(const QString& mac)
{
    for (Page page : params::kKeyOrder) {
        if (ParamForm* form = m_forms[int(page)])
            form->UpdateMac(mac);
    }
}

void FormTabParam::on_treeWidget_device_itemClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column);
    if (!item || item == m_root)
        return;
    const QString mac = item->data(0, kMacRole).toString();
    m_app->SetModelFocusMacAddr(mac);
    const QSharedPointer<DeviceObject> camera = m_app->QueryObject(mac);
    if (!camera)
        return;
    m_app->SetCheckedFlagAll(false);
    camera->SetCheckedFlag(true);
    LeavePage();
    m_mac = mac;
    UpdateMac(mac);
    ApplyGates(mac);
    RestoreGroup();
}

void FormTabParam::SetTreeDefaultIndex()
{
    QString key = m_app->GetModelFocusMacAddr();
    {
        QMutexLocker lock(&m_treeLock);
        if (!m_root || m_root->childCount() == 0)
            return;
        QTreeWidgetItem* taken = nullptr;
        if (key.isEmpty()) {
            taken = m_root->child(0);
            key = taken->data(0, kMacRole).toString();
        } else {
            taken = ItemOf(key);
        }
        if (!taken)
            return;
        m_tree->setCurrentItem(taken);
    }
    const QSharedPointer<DeviceObject> camera = m_app->QueryObject(key);
    if (!camera)
        return;
    camera->SetCheckedFlag(true);
    LeavePage();
    m_mac = key;
    ApplyGates(key);
    UpdateMac(key);
    RestoreGroup();
}

void FormTabParam::on_pushButton_clean_clicked()
{
    m_refresh->setEnabled(false);
    // Discovery has stopped on every card when this returns.
    m_app->UnInitSearch();
    LeavePage();
    QTimer::singleShot(kCleanDelayMs, this, &FormTabParam::slot_cleanSearchObj);
}

void FormTabParam::slot_cleanSearchObj()
{
    // Reaches OnRemoveAllDevice through the main window.
    m_app->RemoveAllObj();
    m_refresh->setEnabled(true);
    m_app->StartSearch(false);
}

// ---------------------------------------------------------------------------
// Gates

void FormTabParam::ApplyGates(const QString& mac)
{
    const QSharedPointer<DeviceObject> camera = m_app->QueryObject(mac);
    if (!camera)
        return;
    const params::GateInputs inputs = params::GateInputsOf(*camera);
    for (const params::GateRow& gate : params::kGates) {
        const params::GateDecision decision = gate.rule(inputs);
        if (decision == params::GateDecision::Keep)
            continue;
        for (int i = 0; i < gate.pageCount; ++i) {
            const params::GatePage& gated = gate.pages[i];
            QWidget* form = m_pageWidgets[int(gated.page)];
            QTabWidget* tabs = m_pageTabs[int(params::RowOf(gated.page).group)];
            const int at = tabs->indexOf(form);
            // The group's signals stay blocked: no form reads, nothing is
            // recorded, a removed current page gives way silently.
            if (decision == params::GateDecision::Show && at < 0) {
                const bool blocked = tabs->blockSignals(true);   // not a form's control: the tab's page list
                tabs->insertTab(gated.position, form, params::ReinsertTitle(gated.page));
                tabs->blockSignals(blocked);   // not a form's control: the tab's page list
            } else if (decision == params::GateDecision::Hide && at >= 0) {
                const bool blocked = tabs->blockSignals(true);   // not a form's control: the tab's page list
                tabs->removeTab(at);
                tabs->blockSignals(blocked);   // not a form's control: the tab's page list
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Tab changes and remembered positions

void FormTabParam::RestoreGroup()
{
    const int group = m_positions->Of(m_mac).tabWidget_param;
    if (m_groups->currentIndex() == group)
        on_tabWidget_param_currentChanged(group);
    else
        m_groups->setCurrentIndex(group);
}

void FormTabParam::LeavePage()
{
    if (ParamForm* left = m_currentForm.data()) {
        m_currentForm = nullptr;
        left->Leave();
    }
}

void FormTabParam::on_tabWidget_param_currentChanged(int index)
{
    // The page of the group left is no longer shown, camera or not.
    LeavePage();
    const QSharedPointer<DeviceObject> camera = m_app->QueryObject(m_mac);
    if (!camera)
        return;
    if (index < 0 || index >= params::kGroupCount)
        return;
    const int page = m_positions->Field(m_mac, params::kGroups[index].remembered);
    QTabWidget* tabs = m_pageTabs[index];
    // A remembered page this camera's group lacks (its gate took it away)
    // leaves the group on the page it shows; that page reads all the same,
    // so it never goes on showing what it read from the previous camera.
    if (page >= 0 && page < tabs->count() && tabs->currentIndex() != page)
        tabs->setCurrentIndex(page);   // the page reads through currentChanged
    else
        OnPageChanged(Group(index), tabs->currentIndex());
}

void FormTabParam::OnPageChanged(Group group, int index)
{
    // The form on the page, if it is one of this group's pages; built the
    // first time its page shows.
    const int page = PageAt(group, index);
    if (page < 0)
        return;
    ParamForm* shown = form(Page(page));
    // The page that was shown before ends what it ran and drops what it
    // still waits for.
    if (m_currentForm != shown)
        LeavePage();
    m_currentForm = shown;
    emit shown->RequestParam();
}

void FormTabParam::RecordPosition(int field, int index)
{
    QMutexLocker lock(&m_treeLock);
    if (!ItemOf(m_mac))
        return;
    const QSharedPointer<DeviceObject> camera = m_app->QueryObject(m_mac);
    if (!camera)
        return;
    m_positions->SetField(m_mac, field, index);
}
