// "HTTPS" (Time and Network group): the files of the camera's HTTPS
// service. For each kind (certificate, private key, key password) the page
// lists the files the camera holds (type 180, index = the kind), uploads a
// file from the computer (command 743, the file as lowercase hexadecimal
// text), deletes one (command 744), and chooses the file the service uses
// (type 36). All of it goes to the camera in focus alone: the private key
// crosses the network unencrypted, and never to a camera the user did not
// pick. The key's text is never logged or shown, and its buffers are
// zeroed once sent.
//
// A file list the camera refuses to give keeps what the page showed of that
// camera, and the page reads on: the files in use alone decide what a save
// sends. A file in use that its list lacks shows as an empty entry and goes
// back as read until the user picks a listed file.
#pragma once

#include "paramform.h"

#include <functional>

class QComboBox;
class QWidget;
class TipLabel;

class FormParamHttps : public ParamForm
{
    Q_OBJECT
public:
    // The files of one kind, in the order of the camera's list request.
    enum Kind
    {
        kCertificate = 0,
        kPrivateKey = 1,
        kKeyPassword = 2,
    };
    // Files of this size or more are refused.
    static constexpr qint64 kMaxFileBytes = 10240;

    // Chooses a file to upload: (parent, caption, start path, filter) ->
    // the path, empty when cancelled. QFileDialog unless set (tests).
    using FileChooser =
        std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void SetFileChooser(FileChooser chooser);

    explicit FormParamHttps(QWidget* parent = nullptr, FennickApp* controller = nullptr);

    // A file name the camera may be given: letters, digits, '.', '_', '-'.
    static bool NameAllowed(const QString& name);

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_crtUpload_clicked() { Upload(kCertificate); }
    void on_pushButton_keyUpload_clicked() { Upload(kPrivateKey); }
    void on_pushButton_pwdUpload_clicked() { Upload(kKeyPassword); }
    void on_pushButton_crtDelete_clicked() { Delete(kCertificate); }
    void on_pushButton_keyDelete_clicked() { Delete(kPrivateKey); }
    void on_pushButton_pwdDelete_clicked() { Delete(kKeyPassword); }

private:
    void Upload(Kind kind);
    void Delete(Kind kind);
    QString Chosen(Kind kind) const;
    // The kind's list shows the entry of a file in use it lacks: the name
    // goes back as read.
    bool KeepsRead(Kind kind) const;
    bool Changed() const;
    // While a read runs, says so (a box) and answers true: an upload or a
    // delete then does nothing.
    bool SaysReading();

    ParamRecord<ZVK_CFG_HTTPS> m_https;
    ParamRecord<ZVK_CFG_HTTPS_FILE> m_files[3];
    bool m_web2 = false;
    QComboBox* m_lists[3];
    // The camera each list shows the files of.
    QString m_listMac[3];
    QWidget* m_pwdRow;
    TipLabel* m_tip;
};
