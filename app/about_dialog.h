// The About box: product name, version and the maker's notice.
#pragma once

#include "platform/dialogs/dialog_builder.h"

class AboutDlg : public TemplateDialog {
 public:
  static constexpr int kVersionText = 102;
  explicit AboutDlg(QWidget* parent);

 protected:
  void SetupWindow() override;
};
