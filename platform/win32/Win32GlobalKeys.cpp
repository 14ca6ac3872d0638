// Keys from any window on Windows: RegisterHotKey on a message-only window of this object's
// own. Its window procedure gets WM_HOTKEY from whichever message loop the thread runs (Qt's,
// a modal dialog's, the one Windows runs while a window is moved), where a thread message
// seen only by Qt's native event filter would be lost in the loops that are not Qt's.

#include <windows.h>

#include "GlobalKeys.h"

namespace tintscope {

namespace {

constexpr wchar_t WindowClass[] = L"TintscopeGlobalKeys";
constexpr UINT NoRepeat = 0x4000;  // MOD_NOREPEAT, Windows 7 and later: a held key is one press

class Win32GlobalKeys final : public GlobalKeys {
 public:
  Win32GlobalKeys() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = &Win32GlobalKeys::Procedure;
    type.hInstance = instance;
    type.lpszClassName = WindowClass;
    RegisterClassExW(&type);  // fails harmlessly when a second object registers it again
    window_ = CreateWindowExW(0, WindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  }
  ~Win32GlobalKeys() override {
    Unregister();
    if (window_) DestroyWindow(window_);
  }
  Win32GlobalKeys(const Win32GlobalKeys&) = delete;
  Win32GlobalKeys& operator=(const Win32GlobalKeys&) = delete;

  void Bind(std::vector<GlobalKey> keys, Answer answer) override {
    Unregister();
    keys_ = std::move(keys);
    registered_.assign(keys_.size(), false);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      const KeyCombination& combination = keys_[i].Keys;
      UINT modifiers = NoRepeat;
      if (combination.Modifiers & ModCtrl) modifiers |= MOD_CONTROL;
      if (combination.Modifiers & ModAlt) modifiers |= MOD_ALT;
      if (combination.Modifiers & ModShift) modifiers |= MOD_SHIFT;
      if (combination.Modifiers & ModSuper) modifiers |= MOD_WIN;
      std::string problem;
      if (!window_) {
        problem = "no window to take keys with (error " + std::to_string(GetLastError()) + ")";
      } else if (RegisterHotKey(window_, static_cast<int>(i + 1), modifiers, combination.Key->WindowsKey)) {
        registered_[i] = true;
      } else {
        const DWORD error = GetLastError();
        problem = error == ERROR_HOTKEY_ALREADY_REGISTERED
                      ? "another program holds " + combination.Text()
                      : "Windows refused " + combination.Text() + " (error " + std::to_string(error) + ")";
      }
      if (answer) answer(keys_[i].Id, problem);
    }
  }

 private:
  void Unregister() {
    for (std::size_t i = 0; i < registered_.size(); ++i)
      if (registered_[i]) UnregisterHotKey(window_, static_cast<int>(i + 1));
    registered_.clear();
  }

  void Pressed(WPARAM id) const {
    if (id < 1 || id > keys_.size()) return;
    // A copy: what it does may bind the keys anew.
    const std::function<void()> pressed = keys_[id - 1].Pressed;
    if (pressed) pressed();
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_HOTKEY) {
      if (const auto* self = reinterpret_cast<const Win32GlobalKeys*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        self->Pressed(wParam);
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  std::vector<GlobalKey> keys_;
  std::vector<bool> registered_;
};

}  // namespace

std::unique_ptr<GlobalKeys> CreateGlobalKeys(const std::string&) { return std::make_unique<Win32GlobalKeys>(); }

}  // namespace tintscope
