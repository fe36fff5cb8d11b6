/*
 * Supplies in-memory defaults for the host interface and chooses between them and an installed
 * host. The folder helpers go through instance(), so they follow whichever host is in force at
 * each call.
 */
#include "uihost.h"

#include "quihelper.h"

namespace {
UiHost g_builtin;
UiHost* g_host = nullptr;
} // namespace

UiHost::~UiHost() = default;

int UiHost::language() const { return m_language; }
void UiHost::setLanguage(int language) { m_language = language; }
int UiHost::skinType() const { return m_skinType; }
void UiHost::setSkinType(int skinType) { m_skinType = skinType; }
void UiHost::writeConfig() {}
QString UiHost::documentsPath() const { return QUIHelper::getPublicDocumentsPath(); }
bool UiHost::isUpgrading() const { return false; }
QStringList UiHost::busyWork() const { return QStringList(); }

void UiHost::reTranslate(int language)
{
    QUIHelper::setQtLanguage(language);
    QUIHelper::setProgramLanguage(language);
}

UiHost* UiHost::instance() { return g_host ? g_host : &g_builtin; }
// Only the pointer is kept, so a host must stay alive until another one, or null, is installed.
void UiHost::install(UiHost* host) { g_host = host; }

QString UiHost::dataFolder() { return QString("%1/Vantrel").arg(instance()->documentsPath()); }
QString UiHost::customSkinPath() { return dataFolder() + "/custom.css"; }
