#pragma once

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace korva::plugin {

// The module's one error window ("Mensagem"): a borderless box that shows the
// server's wording of an error and keeps the raw text for support.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    using PostingInconsistencyFlow = std::function<void(const QString &message)>;

    explicit TF_Erro(QWidget *parent = nullptr);

    // The module's exception handler: errors of the online accounting posting
    // go to the posting-inconsistency flow; any other is translated by the
    // server and shown modally (a locked file's error without asking the
    // server, which waits on the same lock). A failing translation query
    // propagates.
    void Translate(QObject *sender, const std::exception &E);

    // Where errors mentioning "CTB_ONLINE" go; does nothing until set.
    void setPostingInconsistencyFlow(PostingInconsistencyFlow flow);

    QString technicalMessage() const { return sMensagemTecnica; }

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    static QString translatedText(const QString &message);
    static QString lockedText();

    QLabel *Image1 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QLabel *Image2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Copiarinformaestcnicas1 = nullptr;
    QAction *Fechar1 = nullptr;
    QString sMensagemTecnica;
    PostingInconsistencyFlow m_postingFlow;
};

// The module's instance, alive from the first DBSync until LibExit.
extern TF_Erro *F_Erro;

} // namespace korva::plugin
