#pragma once
// The picture-code page "Captcha": the portal's picture at its natural size, the code field,
// "Odeslat" and "Zrušit odeslání". Closing it by its close box gives up, as the cancel does.
#include <QDialog>
#include <string>

class QLineEdit;

class TNCaptchaDialog : public QDialog {
  Q_OBJECT

 public:
  TNCaptchaDialog(const std::string& picturePath, QWidget* parent = nullptr);
  // The code as typed.
  std::string Kod() const;

 private:
  QLineEdit* editKod_ = nullptr;
};
