#pragma once

#include <QString>

namespace tesmira {

// Base of every table data module: how a refused print is reported back to the window that
// owns the module, as a message and the name of the control to focus.
class TdmBase {
  public:
    virtual ~TdmBase() = default;

    void LimparMsgs() {
        FMsgErro.clear();
        FComponenteFocus.clear();
    }
    const QString& MsgErro() const { return FMsgErro; }
    const QString& ComponenteFocus() const { return FComponenteFocus; }
    // A refused operation: the message to show and the control to focus afterwards.
    void refuse(const QString& message, const QString& control) {
        FMsgErro = message;
        FComponenteFocus = control;
    }

  protected:
    QString FMsgErro;
    QString FComponenteFocus;
};

} // namespace tesmira
