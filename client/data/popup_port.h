#pragma once
// What the data requests need from the message box and the counted spinner, until the
// popup handlers exist: the spinner's waiting count (LoadingSpinHandler.InstanceWaitingAmount)
// and an Ok popup whose title and text are localisation terms (PopupHandler.DisplayPopup).
// The default port keeps the count (a value below 0 is stored as 0) and logs popups;
// the popup handlers install the real one with PopupPort::Install.
#include <memory>
#include <string>

class PopupPort {
 public:
  virtual ~PopupPort() = default;
  virtual int InstanceWaitingAmount() const = 0;
  virtual void SetInstanceWaitingAmount(int value) = 0;
  virtual void ShowOkPopup(const std::string& titleTerm, const std::string& textTerm) = 0;

  // The installed port, else the logging default.
  static PopupPort& Current();
  // nullptr returns to the default.
  static void Install(std::shared_ptr<PopupPort> port);

  // The spinner protocol: raise by one before a request, lower by one on every end.
  static void RaiseWaiting() { Current().SetInstanceWaitingAmount(Current().InstanceWaitingAmount() + 1); }
  static void LowerWaiting() { Current().SetInstanceWaitingAmount(Current().InstanceWaitingAmount() - 1); }
};

class LoggingPopupPort final : public PopupPort {
 public:
  int InstanceWaitingAmount() const override { return waiting_; }
  void SetInstanceWaitingAmount(int value) override { waiting_ = value > 0 ? value : 0; }
  void ShowOkPopup(const std::string& titleTerm, const std::string& textTerm) override;

 private:
  int waiting_ = 0;
};
