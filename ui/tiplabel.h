// The tip beside a window's buttons: blue for success, red for failure,
// cleared TipLabel::kShowMs after the last tip was shown.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class QTimer;

class TipLabel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 2000;

    // label: the window's tip label (its object name styles it).
    explicit TipLabel(QLabel* label, QObject* parent = nullptr);
    // A label of another tip that this tip's clearing empties as well.
    void AlsoClear(TipLabel* other) { m_alsoClear.append(other); }

    // "Configuration success!" / "Configuration failure!" unless the window
    // gives its own texts.
    void SetTexts(const QString& success, const QString& failure);
    void Success();
    void Failure();
    // ok: blue, else red.
    void Show(const QString& text, bool ok);
    // An operation under way ("Scanning...", "Formatting..."): blue, and it
    // stays until the next tip or Clear (an earlier tip's clearing is
    // called off).
    void Busy(const QString& text);
    void Clear();
    // Clears a tip that is waiting for its clearing (an outcome such as
    // "Configuration success!"); an operation under way (Busy) stays. A new
    // action calls it, so the last action's outcome never stands beside it.
    void ClearOutcome();
    // How long a tip stays (kShowMs unless the window says otherwise).
    void SetShowMs(int ms);
    int ShowMs() const;

    QLabel* label() const { return m_label; }

private:
    QPointer<QLabel> m_label;
    // One timer per tip: a new tip restarts it, so an earlier tip's clearing
    // never cuts a later one short.
    QTimer* m_clearTimer = nullptr;
    QString m_success;
    QString m_failure;
    QVector<TipLabel*> m_alsoClear;
};
