#include "X11GlobalKeys.h"

#include <QLoggingCategory>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
// xkb.h names a member "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <span>

#include "XcbPtr.h"

namespace tintscope {

namespace {

Q_LOGGING_CATEGORY(KeysLog, "tintscope.keys", QtInfoMsg)

constexpr std::uint32_t NumLockKeysym = 0xFF7F;
constexpr std::uint32_t AltKeysyms[] = {0xFFE9, 0xFFEA};    // Alt_L, Alt_R
constexpr std::uint32_t SuperKeysyms[] = {0xFFEB, 0xFFEC};  // Super_L, Super_R
constexpr std::uint8_t BadAccess = 10;
// The modifier bits a combination is told apart by: the buttons' bits and the locks are not.
constexpr std::uint16_t ModifierBits = 0xFF & ~XCB_MOD_MASK_LOCK;

// Each keycode's keysyms, from the first (unshifted) column of the server's table.
struct KeyboardMap {
  xcb_keycode_t First = 0;
  std::vector<std::uint32_t> Unshifted;
  std::vector<xcb_keycode_t> Keycodes(std::uint32_t keysym) const {
    std::vector<xcb_keycode_t> found;
    for (std::size_t i = 0; i < Unshifted.size(); ++i)
      if (Unshifted[i] == keysym) found.push_back(static_cast<xcb_keycode_t>(First + i));
    return found;
  }
};

KeyboardMap ReadMap(xcb_connection_t* connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  KeyboardMap map;
  map.First = setup->min_keycode;
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  const XcbPtr<xcb_get_keyboard_mapping_reply_t> reply{xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr)};
  if (!reply || reply->keysyms_per_keycode == 0) return map;
  const std::span<const xcb_keysym_t> keysyms(xcb_get_keyboard_mapping_keysyms(reply.get()),
                                              static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(reply.get())));
  for (std::size_t i = 0; i + reply->keysyms_per_keycode <= keysyms.size(); i += reply->keysyms_per_keycode)
    map.Unshifted.push_back(keysyms[i]);
  return map;
}

// The modifier bit (Mod1 to Mod5) whose keys give one of keysyms, or none.
std::uint16_t ModifierOf(xcb_connection_t* connection, const KeyboardMap& map, std::span<const std::uint32_t> keysyms) {
  const XcbPtr<xcb_get_modifier_mapping_reply_t> reply{
      xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr)};
  if (!reply) return 0;
  const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
  const int perModifier = reply->keycodes_per_modifier;
  for (int modifier = 3; modifier < 8; ++modifier)
    for (int k = 0; k < perModifier; ++k) {
      const xcb_keycode_t keycode = keycodes[modifier * perModifier + k];
      if (keycode < map.First || keycode - map.First >= static_cast<int>(map.Unshifted.size())) continue;
      if (std::find(keysyms.begin(), keysyms.end(), map.Unshifted[keycode - map.First]) != keysyms.end())
        return static_cast<std::uint16_t>(1U << modifier);
    }
  return 0;
}

}  // namespace

X11GlobalKeys::X11GlobalKeys(const char* displayName) : context_(std::make_unique<QObject>()) {
  int screenNumber = 0;
  connection_ = xcb_connect(displayName, &screenNumber);
  if (xcb_connection_has_error(connection_)) {
    problem_ = "no X display to take keys from";
    return;
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) {
    problem_ = "no X display to take keys from";
    return;
  }
  root_ = screens.data->root;

  // Told apart from a key held down, which the server otherwise repeats as releases and presses.
  const XcbPtr<xcb_xkb_use_extension_reply_t> xkb{
      xcb_xkb_use_extension_reply(connection_, xcb_xkb_use_extension(connection_, 1, 0), nullptr)};
  if (xkb && xkb->supported) {
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const XcbPtr<xcb_xkb_per_client_flags_reply_t> flags{xcb_xkb_per_client_flags_reply(
        connection_, xcb_xkb_per_client_flags(connection_, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr)};
    repeatsDetectable_ = flags && (flags->value & flag) != 0;
  }
  ReadKeyboard();

  notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, context_.get());
  QObject::connect(notifier_, &QSocketNotifier::activated, context_.get(), [this] { Drain(); });
}

X11GlobalKeys::~X11GlobalKeys() {
  context_.reset();  // the notifier first, while its socket is open
  xcb_disconnect(connection_);  // the server drops the grabs with the connection
}

void X11GlobalKeys::ReadKeyboard() {
  const KeyboardMap map = ReadMap(connection_);
  const auto numLock = ModifierOf(connection_, map, std::span(&NumLockKeysym, 1));
  if (const auto alt = ModifierOf(connection_, map, AltKeysyms)) altMask_ = alt;
  if (const auto super = ModifierOf(connection_, map, SuperKeysyms)) superMask_ = super;
  // A passive grab matches the modifiers exactly: with Caps Lock or Num Lock on, the same
  // keys come with their bits too.
  lockVariants_ = {0, XCB_MOD_MASK_LOCK};
  if (numLock) lockVariants_.insert(lockVariants_.end(), {numLock, static_cast<std::uint16_t>(numLock | XCB_MOD_MASK_LOCK)});
  for (Grabbed& grabbed : grabbed_) grabbed.Keycodes = map.Keycodes(grabbed.Key.Keys.Key->X11Keysym);
}

std::string X11GlobalKeys::Grab(Grabbed& grabbed) {
  const KeyCombination& keys = grabbed.Key.Keys;
  if (grabbed.Keycodes.empty()) return "no key of this keyboard gives " + std::string(keys.Key->Name);
  grabbed.Modifiers = 0;
  if (keys.Modifiers & ModCtrl) grabbed.Modifiers |= XCB_MOD_MASK_CONTROL;
  if (keys.Modifiers & ModShift) grabbed.Modifiers |= XCB_MOD_MASK_SHIFT;
  if (keys.Modifiers & ModAlt) grabbed.Modifiers |= altMask_;
  if (keys.Modifiers & ModSuper) grabbed.Modifiers |= superMask_;

  std::vector<xcb_void_cookie_t> cookies;
  for (const xcb_keycode_t keycode : grabbed.Keycodes)
    for (const std::uint16_t variant : lockVariants_)
      cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, grabbed.Modifiers | variant, keycode,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  bool taken = false;
  bool failed = false;
  for (const xcb_void_cookie_t cookie : cookies)
    if (const XcbPtr<xcb_generic_error_t> error{xcb_request_check(connection_, cookie)}) {
      (error->error_code == BadAccess ? taken : failed) = true;
    }
  if (!taken && !failed) return {};
  // All or nothing: a key that works only with Num Lock off would puzzle more than one that
  // does not work at all. Ungrabbing touches this connection's grabs only.
  Ungrab(grabbed);
  if (taken) return "another program holds " + keys.Text();
  return xcb_connection_has_error(connection_) ? "the X server went away" : "the X server refused " + keys.Text();
}

void X11GlobalKeys::Ungrab(const Grabbed& grabbed) {
  for (const xcb_keycode_t keycode : grabbed.Keycodes)
    for (const std::uint16_t variant : lockVariants_)
      xcb_ungrab_key(connection_, keycode, root_, grabbed.Modifiers | variant);
  xcb_flush(connection_);
}

void X11GlobalKeys::Bind(std::vector<GlobalKey> keys, Answer answer) {
  for (const Grabbed& grabbed : grabbed_) Ungrab(grabbed);
  grabbed_.clear();
  down_.clear();
  const KeyboardMap map = problem_.empty() ? ReadMap(connection_) : KeyboardMap{};
  for (GlobalKey& key : keys) {
    const std::string id = key.Id;
    std::string problem = problem_;
    if (problem.empty()) {
      std::vector<xcb_keycode_t> keycodes = map.Keycodes(key.Keys.Key->X11Keysym);
      Grabbed grabbed{std::move(key), std::move(keycodes), 0};
      problem = Grab(grabbed);
      if (problem.empty()) grabbed_.push_back(std::move(grabbed));
    }
    if (answer) answer(id, problem);
  }
  // The replies to the grabs may have brought events along, which the socket no longer signals.
  if (notifier_) QTimer::singleShot(0, context_.get(), [this] { Drain(); });
}

void X11GlobalKeys::Drain() {
  while (XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
    const auto type = event->response_type & 0x7F;
    if (type == XCB_KEY_PRESS) {
      const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
      const bool repeat = repeatsDetectable_ && down_.count(press->detail) != 0;
      down_.insert(press->detail);
      if (repeat) continue;
      const std::uint16_t lockBits = lockVariants_.back();
      const auto modifiers = static_cast<std::uint16_t>(press->state & ModifierBits & ~lockBits);
      for (const Grabbed& grabbed : grabbed_) {
        const auto& codes = grabbed.Keycodes;
        if (grabbed.Modifiers != modifiers || std::find(codes.begin(), codes.end(), press->detail) == codes.end())
          continue;
        // A copy: what it does may bind the keys anew.
        const std::function<void()> pressed = grabbed.Key.Pressed;
        if (pressed) pressed();
        break;
      }
    } else if (type == XCB_KEY_RELEASE) {
      down_.erase(reinterpret_cast<const xcb_key_release_event_t*>(event.get())->detail);
    } else if (type == XCB_MAPPING_NOTIFY) {
      // Another keyboard layout: the same keys may sit on other keycodes or modifiers now.
      const auto request = reinterpret_cast<const xcb_mapping_notify_event_t*>(event.get())->request;
      if (request == XCB_MAPPING_POINTER) continue;
      for (const Grabbed& grabbed : grabbed_) Ungrab(grabbed);
      ReadKeyboard();
      for (Grabbed& grabbed : grabbed_)
        if (const std::string problem = Grab(grabbed); !problem.empty())
          qCWarning(KeysLog, "%s no longer works from any window: %s", grabbed.Key.Keys.Text().c_str(), problem.c_str());
    }
  }
  if (xcb_connection_has_error(connection_) && notifier_->isEnabled()) {
    notifier_->setEnabled(false);
    qCWarning(KeysLog, "the X server went away: keys from other windows no longer reach tintscope");
  }
}

}  // namespace tintscope
