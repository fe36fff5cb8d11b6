/*
 * Builds a settings page for the three files a camera uses for HTTPS: certificate, private key and
 * key password. Load() reads the files the camera holds into one list per kind, then the record
 * naming the files in use, whose handler picks the matching entries; that order matters, because
 * the handler searches the lists. Saving writes the selected names into the record, while
 * uploading and deleting send commands that change the camera's files and then schedule a new
 * read. An entry marked with kAsReadRole stands for a name the list lacks, and m_listMac ties each
 * list to the camera it came from.
 */
#include "formparamhttps.h"

#include "paramformhelpers.h"

#include "fennick/appconfig.h"
#include "fennick/cameratext.h"
#include "fennick/hcommon.h"
#include "ui/quimessagebox.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>

#include <memory>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_HTTPS>;
using Files = zvk::ConfigRecordT<ZVK_CFG_HTTPS_FILE>;

// One chooser shared by every page of this class; while it is empty, Upload() opens QFileDialog
// instead.
FormParamHttps::FileChooser g_chooser;

// Marks the entry that stands for the file in use the list lacks.
constexpr int kAsReadRole = Qt::UserRole + 1;

// The object names and texts of one row. The texts are stored untranslated and go through tr()
// where they are used, so their QT_TRANSLATE_NOOP context has to stay FormParamHttps.
struct KindRow
{
    const char* labelName;
    const char* label;
    const char* combo;
    const char* upload;
    const char* remove;
    const char* hintName;
    const char* hint;
    // Includes the dot; Upload() compares it with the end of the chosen path.
    const char* suffix;
    const char* filter;
    const char* wrongSuffix;
};

// Indexed by kind, so the order must agree with FieldOf(): certificate, private key, key password.
const KindRow kRows[3] = {
    {"label_crt", QT_TRANSLATE_NOOP("FormParamHttps", "HTTPS Ceritificate:"), "comboBox_crt", "pushButton_crtUpload",
     "pushButton_crtDelete", "label_crtTip", QT_TRANSLATE_NOOP("FormParamHttps", "(xxx.crt)"), ".crt",
     QT_TRANSLATE_NOOP("FormParamHttps", "All Files (*.*);;Upload Files (*.crt);"),
     QT_TRANSLATE_NOOP("FormParamHttps", "Selected file is not a xxx.crt file!")},
    {"label_key", QT_TRANSLATE_NOOP("FormParamHttps", "HTTPS Private Key:"), "comboBox_key", "pushButton_keyUpload",
     "pushButton_keyDelete", "label_keyTip", QT_TRANSLATE_NOOP("FormParamHttps", "(xxx.key)"), ".key",
     QT_TRANSLATE_NOOP("FormParamHttps", "All Files (*.*);;Upload Files (*.key);"),
     QT_TRANSLATE_NOOP("FormParamHttps", "Selected file is not a xxx.key file!")},
    {"label_pwd", QT_TRANSLATE_NOOP("FormParamHttps", "HTTPS Private KeyPassword:"), "comboBox_pwd", "pushButton_pwdUpload",
     "pushButton_pwdDelete", "label_pwdTip", QT_TRANSLATE_NOOP("FormParamHttps", "(optional or xxx.pwd)"), ".pwd",
     QT_TRANSLATE_NOOP("FormParamHttps", "All Files (*.*);;Upload Files (*.pwd);"),
     QT_TRANSLATE_NOOP("FormParamHttps", "Selected file is not a xxx.pwd file!")},
};

// Returns the array itself rather than a pointer, so callers keep its size of 64. A kind other
// than 0 or 1 gives the key-password field.
char (&FieldOf(R& r, int kind))[64]
{
    return kind == 0 ? r.crt_path : kind == 1 ? r.key_path : r.key_pwd_path;
}

// Zeroes a buffer that held a key's bytes.
void Wipe(QByteArray& bytes)
{
    // The bytes are overwritten before clear() gives up the memory. A QByteArray that shares its
    // data would detach here and leave the other copy intact, so the buffer must be the sole
    // holder.
    bytes.fill('\0');
    bytes.clear();
}

}  // namespace

void FormParamHttps::SetFileChooser(FileChooser chooser)
{
    g_chooser = std::move(chooser);
}

bool FormParamHttps::NameAllowed(const QString& name)
{
    // Up to 63 ASCII characters, one byte each, fit a 64-byte path field with its terminating
    // zero. "server-1.crt" passes; "my cert.crt" fails on the space.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]{1,63}$"));
    return allowed.match(name).hasMatch();
}

FormParamHttps::FormParamHttps(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamHttps"));
    FormRows rows = FormRows::Scrolling(this, 200);
    for (int k = 0; k < 3; ++k) {
        const KindRow& row = kRows[k];
        FormRows* target = &rows;
        // The key-password row gets a group of its own, whose widget lands in m_pwdRow, so that
        // Load() can hide the whole row at once. For the other kinds the rows go straight into the
        // page.
        FormRows pwd = k == kKeyPassword ? rows.Group("widget_pwd", &m_pwdRow) : rows;
        if (k == kKeyPassword)
            target = &pwd;
        m_lists[k] = new QComboBox(target->parent());
        m_lists[k]->setObjectName(QLatin1String(row.combo));
        m_lists[k]->setMinimumWidth(220);
        target->Row(row.labelName, tr(row.label),
                    {m_lists[k], target->MakeButton(row.upload, tr("Upload")),
                     target->MakeButton(row.remove, tr("Delete")),
                     target->MakeLabel(row.hintName, tr(row.hint))});
    }
    m_tip = AddSaveRow(rows, true, {}, "label_4").tip;
    rows.Stretch();

    // Each list: the files the camera holds (at most three, plain text). A
    // list whose read fails keeps what it shows, as long as it shows this
    // camera's files.
    for (int k = 0; k < 3; ++k) {
        QComboBox* list = m_lists[k];
        Bind(m_files[k]).Field(list, [this, list, k](const Files& f) {
            list->clear();
            for (const auto& file : f.file) {
                const QString name = fieldtext::Get(file.name);
                // The entry shows a display form of the name but carries the name as read in its
                // data. Selecting, saving and deleting all work on the data, so the two may
                // differ.
                if (file.valid && !name.isEmpty())
                    list->addItem(fennick::ShownCameraText(name), name);
            }
            list->setCurrentIndex(0);
            // Notes whose files these are: Load() empties the list when the page has moved to
            // another camera, and Delete() has the note checked before it sends a name.
            m_listMac[k] = Mac();
        }, {});
    }
    // The file each kind uses: selected in its list. One the list lacks (or
    // none) shows as an empty entry that stands for the camera's own choice:
    // while it is selected, a save sends the name as read. The hidden
    // key-password row keeps the camera's own choice too.
    auto& b = Bind(m_https);
    for (int k = 0; k < 3; ++k) {
        QComboBox* list = m_lists[k];
        b.Field(
            list,
            [list, k](const R& r) {
                // The entry of an earlier read goes first.
                for (int i = list->count() - 1; i >= 0; --i) {
                    // Runs from the end so that a removal does not shift the entries still to be
                    // visited. Without it, repeated reads would pile up empty entries.
                    if (list->itemData(i, kAsReadRole).toBool())
                        list->removeItem(i);
                }
                const QString used = fieldtext::Get(FieldOf(const_cast<R&>(r), k));
                const int at = list->findData(used);
                // With "a.crt" in use and only "b.crt" listed, findData() gives -1, and an empty
                // entry is added at index 1 and selected.
                if (at >= 0 && !used.isEmpty()) {
                    list->setCurrentIndex(at);
                } else {
                    list->addItem(QString());
                    // The entry has no name in its data, so Chosen() returns an empty string for
                    // it and Delete() stops there.
                    list->setItemData(list->count() - 1, true, kAsReadRole);
                    list->setCurrentIndex(list->count() - 1);
                }
            },
            [this, list, k](R& r) {
                // A file the list lacks (shown as an empty item, kept as
                // read) stays the camera's, and so does any choice the user
                // did not touch.
                if ((k == kKeyPassword && m_web2) || KeepsRead(Kind(k)) || !IsChanged(list))
                    return;
                fieldtext::Put(FieldOf(r, k), Chosen(Kind(k)));
            })
            .Writes([k](R& r) -> auto& { return FieldOf(r, k); });
    }
    // Slots are matched to child widgets by object name, so this has to come after the rows are
    // built.
    QMetaObject::connectSlotsByName(this);
}

QString FormParamHttps::Chosen(Kind kind) const
{
    return m_lists[kind]->currentData().toString();
}

bool FormParamHttps::KeepsRead(Kind kind) const
{
    return m_lists[kind]->currentData(kAsReadRole).toBool();
}

// Tells whether a save would switch to another file, judged against the record as read. Kinds
// whose name is kept are skipped, as in the save handlers: "a.crt" read and "b.crt" selected gives
// true.
bool FormParamHttps::Changed() const
{
    for (int k = 0; k < 3; ++k) {
        if ((k == kKeyPassword && m_web2) || KeepsRead(Kind(k)))
            continue;
        if (Chosen(Kind(k)) != fieldtext::Get(FieldOf(const_cast<R&>(*m_https), k)))
            return true;
    }
    return false;
}

void FormParamHttps::Load()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    _ZVK_EVENT_DEVICE_INFO_EX record{};
    camera->GetSearchInfo(&record);
    // The length is bounded by the array, so a version text that fills it without a terminator is
    // not read past its end.
    m_web2 = HCommon::IsSupportWeb2(QString::fromLatin1(
        record.SoftwareVer, int(strnlen(record.SoftwareVer, sizeof record.SoftwareVer))));
    // Settled before the reads start, because it also decides whether the key-password list is
    // read at all.
    m_pwdRow->setVisible(!m_web2);
    // A list that cannot be read keeps what it shows (nothing, when that was
    // another camera's), and the page goes on reading: the files in use
    // are what a save needs.
    for (int k = 0; k < 3; ++k) {
        if (m_listMac[k] != Mac()) {
            m_lists[k]->clear();
            m_listMac[k].clear();
        }
    }
    // The lists are read before m_https: a list refilled afterwards would lose the selection and
    // the empty entry. Their failures are gathered into one message at the end.
    FormJob job = ReadQuiet(m_files[kCertificate], {0, kCertificate});
    job.ReadQuiet(m_files[kPrivateKey], {0, kPrivateKey});
    if (!m_web2)
        job.ReadQuiet(m_files[kKeyPassword], {0, kKeyPassword});
    // Copied so that the handler judges the reads started here, even if a later Load() changes
    // m_web2 meanwhile.
    const bool web2 = m_web2;
    job.Read(m_https).Then([this, web2]() {
        const bool listsRead = m_files[kCertificate].IsRead() && m_files[kPrivateKey].IsRead() &&
                               (web2 || m_files[kKeyPassword].IsRead());
        if (!listsRead)
            Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
    });
}

// Delete() and Upload() stop while a read is pending, as its answer may still replace the lists
// they act on.
bool FormParamHttps::SaysReading()
{
    if (!Jobs().IsReadPending())
        return false;
    Inform(tr("Setup Parameters"), tr("The parameters are still being read. Please wait!"));
    return true;
}

void FormParamHttps::on_pushButton_save_clicked()
{
    if (Writes().QueuedBehindWrite() || !Writes().CheckedOrSay())
        return;
    if (!Camera()) {
        Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
        return;
    }
    // Worked out before Save() is handed the record, and only when there is a read record to
    // compare with.
    const bool changed = m_https.IsRead() && Changed();
    auto result = std::make_shared<ZVK_RESULT>(ZVK_ERR_GENERAL);
    FormJob job = Save(m_https, SaveTo::At({}).Focus().Result(result).Tip(m_tip));
    if (job.IsEnded())
        return;
    // The service restarts with new files.
    if (changed)
        m_tip->Show(tr("Server is restarting..."), true);
    // Reads back after a successful write only; otherwise no read is scheduled here and the user's
    // selection is not replaced.
    job.Done([this](Outcome o) {
        if (o == Outcome::Written)
            ScheduleRead();
    });
}

void FormParamHttps::Delete(Kind kind)
{
    if (SaysReading() || IsBusy() || !Writes().CheckedOrSay())
        return;
    const QString name = Chosen(kind);   // as read; the item shows its neutral form
    if (name.isEmpty() || !Jobs().RowFromShownCameraOrSay(m_listMac[kind]))
        return;
    if (!Camera()) {
        Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
        return;
    }
    // Depends on the record naming both a certificate and a key, whichever kind of file is being
    // deleted.
    if (m_https.IsRead() && m_https->crt_path[0] != 0 && m_https->key_path[0] != 0)
        m_tip->Show(tr("Server is restarting..."), true);
    const QByteArray bytes = name.toUtf8();
    // The program's close waits for the deletion as for a save.
    CallWrite(
        tr("Delete"),
        [bytes](DeviceObject& camera) {
            // ProcCmd takes a writable pointer, while the captured bytes are const inside the
            // lambda, hence the copy.
            QByteArray file = bytes;
            return camera.ProcCmd(ZVK_CMD_HTTPS_FILE_DEL, file.data(), nullptr, 0, 0, 0);
        },
        [this](const ZVK_RESULT& r) {
            if (r == ZVK_OK)
                m_tip->Success();
            else
                m_tip->Failure();
            // Scheduled after a failure too, so the lists follow what the camera reports.
            ScheduleRead();
            return r == ZVK_OK;
        });
}

void FormParamHttps::Upload(Kind kind)
{
    if (SaysReading() || IsBusy())
        return;
    const KindRow& row = kRows[kind];
    const QString caption = tr("Vantrel");
    const QString path =
        g_chooser ? g_chooser(this, caption, AppConfig::UploadHttpsFilePath, tr(row.filter))
                  : QFileDialog::getOpenFileName(this, caption, AppConfig::UploadHttpsFilePath,
                                                 tr(row.filter));
    if (path.isEmpty())
        return;
    auto warn = [this, &caption](const QString& text) {
        QUIMessageBox::showMessage(caption, text, QUIMessageBox::Warning, this);
    };
    // The filter also offers all files, so the suffix is checked here, in either case:
    // "SERVER.CRT" is accepted as a certificate.
    if (!path.endsWith(QLatin1String(row.suffix), Qt::CaseInsensitive)) {
        warn(tr(row.wrongSuffix));
        return;
    }
    const QString name = QFileInfo(path).fileName();
    if (!NameAllowed(name)) {
        warn(tr("The file name may hold only letters, digits, '.', '_' and '-'!"));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(tr("File opening failed!"));
        return;
    }
    // A file of exactly kMaxFileBytes is refused as well. The same figure caps the read below,
    // should the file grow in between.
    if (file.size() >= kMaxFileBytes) {
        m_tip->Show(tr("The file is too large!"), false);
        return;
    }
    if (!Writes().CheckedOrSay() || !Camera())
        return;
    // Certificates go without this question; the private key and the key password need the user's
    // consent before their content is read.
    if (kind != kCertificate &&
        !Ask(caption, tr("The file is sent to the camera unencrypted over the network. "
                         "Upload it?")))
        return;
    QByteArray content = file.read(kMaxFileBytes);
    file.close();
    // The camera gets hex text, two characters per byte: the bytes 01 AB become "01ab", length 4.
    // The shared pointer keeps one buffer however often the lambda is copied, so wiping it reaches
    // them all.
    auto hex = std::make_shared<QByteArray>(content.toHex());
    Wipe(content);
    const QByteArray fileName = name.toUtf8();
    AppConfig::UploadHttpsFilePath = path;
    AppConfig::writeConfig();
    // To the camera in focus alone, on its usual port; the program's close
    // waits for the upload as for a save.
    CallWrite(
        tr("Upload"),
        [hex, fileName](DeviceObject& camera) {
            QByteArray n = fileName;
            const auto length = static_cast<unsigned long>(hex->size());
            const ZVK_RESULT r =
                camera.ProcCmd(ZVK_CMD_HTTPS_FILE_ADD, hex->data(), n.data(), 0, length, 0);
            // Wiped once the call has returned, whatever its result. The lambda can therefore send
            // the content just once; a second run would find an empty buffer.
            Wipe(*hex);
            return r;
        },
        [this](const ZVK_RESULT& r) {
            if (r == ZVK_OK)
                m_tip->Show(tr("Add success!"), true);
            else
                m_tip->Failure();
            ScheduleRead();
            return r == ZVK_OK;
        });
}
