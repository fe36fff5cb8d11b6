// FormUiSkin: the skin window. Picks one of the skins (applied and saved at
// once), tries out the eight colours of the skin in force on the running
// program, exports the resulting sheet and imports a sheet file as the
// custom skin "custom.css" in the data folder.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class TipLabel;
class QLineEdit;
class QPushButton;

class FormUiSkin : public QWidget
{
    Q_OBJECT

public:
    explicit FormUiSkin(QWidget* parent = nullptr);
    ~FormUiSkin() override;

    void initForm();
    // The work of Import and Export after their file dialogs: used by the
    // buttons and directly by tests.
    void importSkin(const QString& fileName);
    void exportSkin(const QString& fileName);

private slots:
    void Load();
    void checkColor(QString str);
    void setColor(QPushButton* btn, QString strColor);
    void setColor(QLineEdit* txt, QString strColor);
    void changeColor(QLineEdit* txt);
    void changeQss(QString& color, QString strColor);
    void buttonClick();
    void textChange(QString);
    void on_comboBox_skinStyle_currentIndexChanged(int index);
    void on_checkBox_customSkin_toggled(bool checked);
    void on_pushButton_import_clicked();
    void on_pushButton_export_clicked();
    void changeWidgetColorPanel();
    void slot_defaultTip();
    void slot_successTip();
    void slot_failedTip();

private:
    void buildForm();
    void initArray();
    void initOther();
    void init();
    void initColor();
    static QString decimalToStrHex(int decimal);
    int rowOfLineEdit(QObject* edit) const;

    QComboBox* comboBox_skinStyle;
    QCheckBox* checkBox_customSkin;
    QWidget* m_widgetColor;
    QLabel* label_tipMessage;
    TipLabel* m_tip = nullptr;
    QList<QLabel*> m_labels;
    QList<QPushButton*> m_colorButtons;
    QList<QLineEdit*> m_colorEdits;
    QStringList m_skinNames;
    QList<int> m_skinTypes;
    // The colour text last applied for each role in this window.
    QString m_roleValues[8];
};
