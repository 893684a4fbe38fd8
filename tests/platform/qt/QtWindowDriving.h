// Driving the main window in the offscreen tests: steps acted on from inside its run loop, and
// modal dialogs answered instead of waiting for a user.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/MainWindow.h"
#include "platform/qt/QtSettingsStore.h"
#include "shell/EmulatorTestAccess.h"

namespace zarvex::test {

// A main window on the settings file ini, shown and active, as after the program's start.
inline std::unique_ptr<TfrmNES> ShownWindow(const std::filesystem::path& ini, IClock& clock) {
  auto window = std::make_unique<TfrmNES>(std::make_unique<TQtSettingsStore>(ini.string()), clock);
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  QApplication::processEvents();
  return window;
}

// A reader of the frames the pad_ports cartridge has counted so far, in the window's machine.
inline auto PadPortsFrames(TfrmNES& window) {
  constexpr std::uint16_t kPadNmis = 0x14;
  Machine& machine = TEmulatorTestAccess::MachineOf(window.Core());
  return [&machine] { return static_cast<int>(machine.WorkRam[kPadNmis]); };
}

// Steps run on the window's pump while the core is inside its run loop, each once its condition
// holds, as a user's keys would arrive.
class TRunScript {
 public:
  struct TStep {
    std::function<bool()> Ready;
    std::function<void()> Act;
  };
  TRunScript(TfrmNES& window, std::vector<TStep> steps)
      : window_(window), steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!window_.Core().InsideRunLoop() || Finished()) return;
      if (steps_[next_].Ready()) {
        steps_[next_++].Act();
        waited_ = 0;
      } else if (++waited_ > 2000) {
        ADD_FAILURE() << "step " << next_ << " never became ready";
        next_ = steps_.size();
        window_.Core().FreeRom();  // ends the run instead of hanging the test
      }
    });
    timer_.start(0);
  }
  bool Finished() const { return next_ == steps_.size(); }

 private:
  TfrmNES& window_;
  std::vector<TStep> steps_;
  std::size_t next_ = 0;
  int waited_ = 0;
  QTimer timer_;
};

// Modal dialogs would wait for a user. A message box is closed at once and its text kept; a file
// dialog is handed to the test's answer, which must close it.
class TDialogs {
 public:
  TDialogs() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Texts.push_back(box->text());
        box->reject();
      } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        ++FileDialogs;
        if (AnswerFileDialog) {
          AnswerFileDialog(*files);
        } else {
          files->reject();
        }
      }
    });
    timer_.start(5);
  }
  QStringList Texts;
  std::function<void(QFileDialog&)> AnswerFileDialog;
  int FileDialogs = 0;

 private:
  QTimer timer_;
};

}  // namespace zarvex::test
