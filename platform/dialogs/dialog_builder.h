// A modal dialog built from a template: its controls placed by dialog units, found by id, and
// their clicks, Enter, Escape and the window's close delivered as commands, in the manner of the
// old desktop's dialogs. Program dialogs derive from it, fill their controls in SetupWindow and
// handle their commands in Command.
#pragma once

#include <QDialog>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/dialog_units.h"

class EditControl;

// What a list box or combo box reports besides a click.
enum class ControlNotification { kSelectionChanged, kDoubleClicked, kCloseUp };

class TemplateDialog : public QDialog {
 public:
  TemplateDialog(QWidget* parent, const DialogTemplate& dialogTemplate);
  ~TemplateDialog() override;

  // Runs the set-up once, then the modal loop unless the set-up already ended the dialog.
  // Returns the result given to EndDialog (0 when it was never called).
  int Execute();
  // The set-up on its own (Execute runs it first): SetupWindow, then the focus to the first
  // tab stop unless SetupWindow placed it. Runs once.
  void Setup();

  // A command of the dialog: the click of a button or check box (its id), Enter (the default
  // button's id, or dlg_id::kOk when there is none), Escape and closing the window
  // (dlg_id::kCancel). OK and Cancel end the dialog unless a derived dialog handles them.
  virtual void Command(int id);

  // Ends the dialog with result, as a posted close request does: the running handler finishes
  // and the modal loop returns; when the set-up ends the dialog, the loop never starts.
  void EndDialog(int result);
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  int TemplateId() const { return templateId_; }
  DialogBaseUnits BaseUnits() const { return baseUnits_; }

  // The control with this id, or null.
  QWidget* Control(int id) const;
  template <typename T>
  T* ControlAs(int id) const {
    return dynamic_cast<T*>(Control(id));
  }
  EditControl* Edit(int id) const;

  // Text of a label, edit, button, check box, frame or combo box (its current text); UTF-8.
  std::string ControlText(int id) const;
  void SetControlText(int id, std::string_view text);
  bool IsChecked(int id) const;
  void SetChecked(int id, bool checked);
  void EnableControl(int id, bool enabled);

 protected:
  virtual void SetupWindow() {}
  virtual void Notify(int id, ControlNotification what) {}

  void keyPressEvent(QKeyEvent* event) override;
  // Once shown, the window's frame is known: it is kept wholly on the screen too.
  void showEvent(QShowEvent* event) override;
  // Escape and the window's close: the Cancel command.
  void reject() override;

 private:
  void BuildControls(const DialogTemplate& dialogTemplate);
  // Moves the dialog, with its frame, wholly onto the screen it opens on.
  void KeepOnScreen();
  void Connect(int id, QWidget* widget);

  int templateId_;
  DialogBaseUnits baseUnits_;
  std::vector<std::unique_ptr<QWidget>> controls_;  // in template order
  std::map<int, QWidget*> byId_;
  QWidget* firstTabStop_ = nullptr;
  bool setupDone_ = false;
  bool ended_ = false;
  int result_ = 0;
};
