#pragma once

#include <QString>

namespace tesmira {

// The application's title: the caption of the program's own messages. Never the windows'
// display name, which would be appended to every window caption.
inline constexpr const char* kApplicationTitle = "Módulo Ensino (Plano de Contas Audesp)";

// Every question and message to the user goes through here, so that the desktop program can
// answer with message boxes, the tool with standard error and the tests from a script.
class Prompt {
  public:
    enum class Icon { Information, Warning, Error, Question };

    virtual ~Prompt() = default;
    // A message with an OK button.
    virtual void message(Icon icon, const QString& caption, const QString& text) = 0;
    // A Yes/No question; defaultYes says which button is preselected.
    virtual bool ask(Icon icon, const QString& caption, const QString& text, bool defaultYes) = 0;
};

// Messages to standard error; every question answered "No".
class StderrPrompt final : public Prompt {
  public:
    void message(Icon icon, const QString& caption, const QString& text) override;
    bool ask(Icon icon, const QString& caption, const QString& text, bool defaultYes) override;
};

// The prompt in force; never null (a StderrPrompt until one is installed).
Prompt& prompt();
// Installs p (not owned) and returns the previous one; nullptr restores the default.
Prompt* setPrompt(Prompt* p);

// Installs a prompt for the lifetime of a scope.
class ScopedPrompt {
  public:
    explicit ScopedPrompt(Prompt& p) : previous_(setPrompt(&p)) {}
    ~ScopedPrompt() { setPrompt(previous_); }
    ScopedPrompt(const ScopedPrompt&) = delete;
    ScopedPrompt& operator=(const ScopedPrompt&) = delete;

  private:
    Prompt* previous_;
};

} // namespace tesmira
