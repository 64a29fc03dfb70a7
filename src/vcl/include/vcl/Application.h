// TApplication: the program's application object. It holds Qt's application object, the
// title (the executable's file name without directory and extension), the program icon (the
// Qt resource ":/MAINICON" when the program has one), the forms it created and the end steps
// of the start-up hooks.
//
//   vcl::TApplication application;   // sets the global Application for its lifetime
//   Application->Initialize();       // runs the registered start-up hooks
//   Application->CreateForm(frmMain); // the first form created becomes the main form
//   Application->Run();              // shows it; returns once it has been closed
//
// Destroying it destroys the forms, then runs the hooks' end steps in reverse order, then
// Qt's application object. One instance exists at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QApplication;
class TForm;

class TApplication {
  public:
    using EndStep = std::function<void()>;
    // Runs at Initialize; what it returns runs at teardown (an empty function is allowed).
    using StartupHook = std::function<EndStep()>;

    // `executablePath` only names the program (its title); by default the running executable.
    explicit TApplication(std::string_view executablePath = {});
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // For modules to call before Initialize, typically from a static initialiser.
    static void registerStartupHook(StartupHook hook);

    // For modules whose set-up each thread needs again: runs at the start of every work thread
    // (vcl/WorkThread.h), on it, before the work; what it returns runs there after the work.
    static void registerWorkThreadHook(StartupHook hook);

    // Runs every registered hook in registration order. A hook's exception leaves Initialize;
    // the end steps of the hooks that ran still run at teardown.
    void Initialize();

    // Makes a `Form`, sets `reference` to it and keeps it. The first one is the main form.
    template <class Form>
    void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        adoptForm(std::move(form));
    }

    // Shows the main form and runs the event loop until it is closed or Terminate is called.
    // Returns the loop's exit code, 0 after a close.
    int Run();
    // Ends the event loop; work running on a work thread is asked to stop.
    void Terminate();

    // The failure display: an application-modal critical message box titled with Title,
    // showing failureText(message), with one OK button. Returns when it has been dismissed.
    void ShowException(std::string_view message);

    [[nodiscard]] const std::string& Title() const { return title_; }
    [[nodiscard]] TForm* MainForm() const {
        return forms_.empty() ? nullptr : forms_.front().get();
    }

    // The failure box's object name, for tests that look for it among the top-level widgets.
    static constexpr const char* failureBoxName = "vclFailureBox";

  private:
    void adoptForm(std::unique_ptr<TForm> form);

    std::string title_;
    std::string argument0_;
    int argumentCount_ = 1;
    char* arguments_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> qtApplication_;
    std::vector<std::unique_ptr<TForm>> forms_;
    std::vector<EndStep> endSteps_;
};

// The one application object while it exists, otherwise null.
extern TApplication* Application;

namespace vcl {
// The title derived from an executable's path: its file name less the extension.
[[nodiscard]] std::string titleFromExecutablePath(std::string_view path);
}  // namespace vcl
