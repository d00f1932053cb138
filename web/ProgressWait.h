#pragma once

#include "reports/WaitScreen.h"

#include <QString>
#include <functional>

namespace tesmira::web {

// The session's progress line: what a long request is doing, step by step.
class ProgressWait : public WaitScreen {
  public:
    explicit ProgressWait(std::function<void(const QString&)> report) : report_(std::move(report)) {}
    void show(const QString& text) override {
        current_ = text;
        if (report_) report_(text);
    }
    void step(const QString& text) override {
        if (report_) report_(current_ + QStringLiteral(" ") + text);
    }
    void hide() override {
        if (report_) report_(QString());
    }

  private:
    std::function<void(const QString&)> report_;
    QString current_;
};

} // namespace tesmira::web
