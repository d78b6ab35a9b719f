/*
 * Lets the user enter an account, look up its collections and start a sync, working on the
 * caller's settings in place. A lookup takes what is typed in the fields and hands it to the sync
 * center, whose signal brings the result back to fill the two boxes or, after a question about the
 * certificate, to start the lookup again. Syncing and closing with OK first copy the fields into
 * the settings. Both a lookup and a sync ask for consent before a password goes over plain HTTP.
 */
#include "app/account_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/settings.h"
#include "app/sync_center.h"
#include "platform/dialogs/message_box.h"
#include "sync/dav_connection.h"

namespace {

// Fills box with the collections of kind, the one at chosen selected; the first entry chooses
// none.
void FillCollections(QComboBox& box, const DiscoveryResult& result, CollectionKind kind,
                     const std::string& chosen) {
  // Each entry shows a label and carries the collection's address as its data, which is what Store
  // reads. Qt selects the first entry added to an empty box, so "(none)" stays selected when no
  // address equals chosen.
  box.clear();
  box.addItem(QStringLiteral("(none)"), QString());
  for (const DiscoveredCollection& c : result.collections) {
    if (c.kind != kind) continue;
    const QString url = c.url.toString();
    box.addItem(c.displayName.isEmpty() ? url : c.displayName + QStringLiteral(" (") + url + ")", url);
    if (url.toStdString() == chosen) box.setCurrentIndex(box.count() - 1);
  }
}

// Offers the saved address before any lookup has run, so that pressing OK without Find stores the
// same address again instead of an empty one.
void ShowChosen(QComboBox& box, const std::string& chosen) {
  box.clear();
  box.addItem(QStringLiteral("(none)"), QString());
  if (chosen.empty()) return;
  box.addItem(QString::fromStdString(chosen), QString::fromStdString(chosen));
  box.setCurrentIndex(1);
}

}  // namespace

AccountDialog::AccountDialog(QWidget* parent, SyncCenter& center, SyncSettings& settings)
    : QDialog(parent), center_(center), settings_(settings) {
  setWindowTitle(QStringLiteral("Accounts"));
  // Qt's parent-child ownership: the dialog deletes its widgets.
  server_ = new QLineEdit(QString::fromStdString(settings.server), this);
  server_->setPlaceholderText(QStringLiteral("https://dav.example.org"));
  user_ = new QLineEdit(QString::fromStdString(settings.user), this);
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  find_ = new QPushButton(QStringLiteral("&Find"), this);
  calendars_ = new QComboBox(this);
  addressbooks_ = new QComboBox(this);
  sync_ = new QPushButton(QStringLiteral("Sync &now"), this);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  lastSync_ = new QLabel(this);
  lastSync_->setWordWrap(true);
  lastSync_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ShowChosen(*calendars_, settings.calendar);
  ShowChosen(*addressbooks_, settings.addressbook);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Server address:"), server_);
  form->addRow(QStringLiteral("&User name:"), user_);
  form->addRow(QStringLiteral("&Password:"), password_);
  form->addRow(QString(), find_);
  form->addRow(QStringLiteral("&Calendar:"), calendars_);
  form->addRow(QStringLiteral("&Address book:"), addressbooks_);
  form->addRow(QString(), sync_);
  form->addRow(QStringLiteral("Last sync:"), lastSync_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(status_);
  layout->addWidget(buttons);

  connect(find_, &QPushButton::clicked, this, &AccountDialog::Find);
  connect(sync_, &QPushButton::clicked, this, &AccountDialog::SyncNow);
  connect(buttons, &QDialogButtonBox::accepted, this, &AccountDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &AccountDialog::reject);
  // The center is a reference held from outside and is not owned here. With the dialog as
  // receiver, Qt ends these connections when the dialog is destroyed.
  connect(&center_, &SyncCenter::discovered, this, &AccountDialog::Found);
  connect(&center_, &SyncCenter::statusChanged, this, &AccountDialog::ShowLastSync);
  ShowLastSync();

  const SyncAccount account = SyncAccountOf(settings);
  if (!account.server.isEmpty()) {
    center_.Passwords().Read(PasswordStore::KeyOf(account.server, account.user),
                             [this](const PasswordAnswer& answer) {
                               // The stored password fills the field only while it is empty, so
                               // that one the user has already typed is not overwritten.
                               if (password_->text().isEmpty()) password_->setText(answer.password);
                             });
  }
}

// Asks before the password goes unencrypted to another machine; false when the user says no.
bool AccountDialog::AllowedOverPlainHttp(const QUrl& server) {
  // No question is needed for other schemes, for a server on this machine, or where the user has
  // already agreed.
  if (server.scheme() != QLatin1String("http") || IsLoopbackHost(server.host()) ||
      center_.PlainHttpAllowed(server)) {
    return true;
  }
  const std::string question =
      server.host().toStdString() +
      " is reached over plain HTTP: your password would travel unencrypted. Send it anyway, "
      "until Solvenna closes?";
  if (MessageBox(this, question, "Accounts", mb::kYesNo | mb::kIconExclamation) != kIdYes) {
    status_->setText(QStringLiteral("Nothing was sent to %1.").arg(server.host()));
    return false;
  }
  // The consent is kept in the center and not in the settings; the check at the top finds it there
  // the next time.
  center_.AllowPlainHttp(server);
  return true;
}

// Offers to trust a certificate that did not check out, showing its fingerprint; true when the
// user trusts it.
bool AccountDialog::TrustRefused(const QString& message, const QString& fingerprint) {
  // Without a fingerprint there is nothing to show or to remember, so the refusal stands.
  if (fingerprint.isEmpty()) return false;
  if (MessageBox(this, CertificateQuestion(message, fingerprint), "Accounts",
                 mb::kYesNo | mb::kIconExclamation) != kIdYes) {
    return false;
  }
  // Find reads the fingerprint from the settings, so it has to be stored before the lookup is
  // repeated.
  settings_.certificate = fingerprint.toStdString();
  return true;
}

// Server, user and password come from the fields, not from the settings, so an account can be
// tried before it is stored. Only the trusted certificate is taken from the settings.
void AccountDialog::Find() {
  SyncAccount account{.server = QUrl(server_->text().trimmed()), .user = user_->text(),
                      .trustedCertificate = QString::fromStdString(settings_.certificate)};
  // Validity alone is not enough: "dav.example.org" without a scheme is a valid relative URL, but
  // its host is empty.
  if (!account.server.isValid() || account.server.host().isEmpty()) {
    status_->setText(QStringLiteral("The server address is no web address."));
    return;
  }
  if (!AllowedOverPlainHttp(account.server)) return;
  // Read after the question, so that a consent given just now goes along with the account.
  account.plainHttpConsent = center_.PlainHttpAllowed(account.server);
  // Stays disabled until Found runs, so the button cannot start a second lookup meanwhile.
  find_->setEnabled(false);
  status_->setText(QStringLiteral("Finding the calendars and address books..."));
  center_.Discover(account, password_->text());
}

void AccountDialog::Found(const DiscoveryResult& result) {
  // Enabled before the outcome is looked at, since an unsuccessful lookup must be repeatable too;
  // a retry through Find disables it again.
  find_->setEnabled(true);
  // TrustRefused asks the user only when the certificate was the reason. If the user declines, the
  // outcome is still not kDone and the message is shown below.
  if (result.outcome == SyncOutcome::kCertificateRefused &&
      TrustRefused(result.message, result.certificateFingerprint)) {
    Find();
    return;
  }
  if (result.outcome != SyncOutcome::kDone) {
    status_->setText(result.message.isEmpty() ? QStringLiteral("Nothing was found.") : result.message);
    return;
  }
  FillCollections(*calendars_, result, CollectionKind::kCalendar, settings_.calendar);
  FillCollections(*addressbooks_, result, CollectionKind::kAddressBook, settings_.addressbook);
  // The "(none)" entry is not counted: a box with three entries holds two collections.
  status_->setText(QStringLiteral("%1 calendars and %2 address books found.")
                       .arg(calendars_->count() - 1)
                       .arg(addressbooks_->count() - 1));
}

// The boxes give the address kept as entry data, not the label shown. "(none)" carries a null
// string, which is stored as an empty one.
void AccountDialog::Store() {
  settings_.server = server_->text().trimmed().toStdString();
  settings_.user = user_->text().toStdString();
  settings_.calendar = calendars_->currentData().toString().toStdString();
  settings_.addressbook = addressbooks_->currentData().toString().toStdString();
}

// Stores first, because the consent check reads the server from the settings and the call to the
// center passes nothing but the password.
void AccountDialog::SyncNow() {
  Store();
  if (!AllowedOverPlainHttp(QUrl(QString::fromStdString(settings_.server)))) return;
  center_.SyncNow(password_->text());
}

// Falls back to the center's status note while there is no sync result to show. Runs once at
// construction and again at each status change.
void AccountDialog::ShowLastSync() {
  lastSync_->setText(center_.LastSync().isEmpty() ? QString::fromStdString(center_.StatusNote())
                                                  : center_.LastSync());
}

void AccountDialog::accept() {
  Store();
  const SyncAccount account = SyncAccountOf(settings_);
  // An empty password field writes nothing, so closing with OK does not replace a stored password
  // with an empty one.
  if (!password_->text().isEmpty() && !account.server.isEmpty()) {
    // The answer is ignored: the dialog closes without waiting for the outcome of the write.
    center_.Passwords().Write(PasswordStore::KeyOf(account.server, account.user),
                              password_->text(), [](const PasswordAnswer&) {});
  }
  QDialog::accept();
}

// Returns once the dialog is closed. There is no result to check; changes are found in settings.
void RunAccountDialog(QWidget* parent, SyncCenter& center, SyncSettings& settings) {
  AccountDialog dialog(parent, center, settings);
  dialog.exec();
}
