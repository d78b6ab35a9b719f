/*
 * Builds the About box from its template and writes the version text into it.
 */
#include "app/about_dialog.h"

#include "app/calendar_app.h"
#include "resources/dialog_templates.h"

AboutDlg::AboutDlg(QWidget* parent) : TemplateDialog(parent, AboutTemplate()) {}

// Within the class the plain name is the control's number, so the global text needs the leading
// "::".
void AboutDlg::SetupWindow() { SetControlText(kVersionText, ::kVersionText); }
