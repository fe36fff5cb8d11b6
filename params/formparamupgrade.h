// A small firmware upgrade form: choose a package (".dev"), check its head,
// and start the upload to every checked and logged-in camera through the
// controller (on a worker: the window never waits for the cameras). No window
// hosts it yet; it never writes to the chosen file.
#pragma once

#include "forms/cameraform.h"

class QLineEdit;
class TipLabel;

class FormParamUpgrade : public CameraForm
{
    Q_OBJECT
public:
    // What the head check found.
    enum class Head
    {
        Valid,        // 48 bytes or more, starting with "ABUF"
        NotOpened,    // the file could not be opened (also: no file chosen)
        TooShort,     // fewer than 48 bytes
        NotPackage,   // another head
    };
    static constexpr int kHeadBytes = 48;
    static Head CheckHead(const QString& path);

    explicit FormParamUpgrade(QWidget* parent = nullptr, FennickApp* controller = nullptr);
    ~FormParamUpgrade() override;

protected:
    // The file dialog (tests answer it themselves); empty when cancelled.
    virtual QString ChooseFile();

private slots:
    void on_toolButton_firmwareUpgrade_clicked();
    void on_pushButton_firmwareUpgrade_clicked();

private:
    QLineEdit* m_path = nullptr;
    TipLabel* m_tip = nullptr;
};
