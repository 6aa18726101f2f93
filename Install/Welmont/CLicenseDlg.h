#pragma once
// The terms dialog: a header band, the terms text in a read-only view, "I Do Not Agree" and
// "I Agree", and "Next", which is enabled only while "I Agree" is chosen.
#include <QDialog>
#include <QFont>
#include <QString>

class QPushButton;
class QRadioButton;
class QTextDocument;
class QTextEdit;

namespace welmont {

class CLicenseDlg : public QDialog {
    Q_OBJECT
public:
    // The dialog's result when it ends with "Next"; Cancel, Esc and closing give 0.
    static constexpr int kNext = 111;

    CLicenseDlg(const QString& caption, const QString& termsRtf, QWidget* parent = nullptr);

    bool Agreed() const { return m_bAgreed; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void SetAgreed(bool agreed);
    void UpdateAgreementControls();
    void BringToForeground();

    bool m_bAgreed = false;
    QFont m_headerFont;
    QString m_terms;
    QString m_caption;
    bool m_initialised = false;

    QWidget* m_header = nullptr;         // 3007
    QTextEdit* m_text = nullptr;         // 3002
    QRadioButton* m_disagree = nullptr;  // 3003
    QRadioButton* m_agree = nullptr;     // 3004
    QPushButton* m_next = nullptr;       // 3001
    QPushButton* m_cancel = nullptr;     // 2
};

// Fills a text document from RTF, for the terms view.
void FillFromRtf(QTextDocument& document, const QString& rtf);

}  // namespace welmont
