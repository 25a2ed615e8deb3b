/*
 * Runs the app in an SDL window: SDL events become touches, keys and device calls, and real time
 * drives the services' virtual clock. Each pass of the loop handles the waiting events, polls the
 * sensor, advances the clock and, if a tick went by, draws the stage once. Drawing goes through a
 * picture that is either the window's own buffer or a copy of the same size. The output size, the
 * screen mapping and presented_ are shared between event handling and drawing, so a resize or a
 * turn has to refresh them before the next picture.
 */
#include "desktop_app.hpp"

#include "platform/peer/udp_multicast.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/app.hpp"
#include "desktop_accelerometer.hpp"
#include "input_mapping.hpp"
#include "platform/base/log.hpp"
#include "platform/device/sysfs_led_torch.hpp"
#include "platform/services/services.hpp"
#include "frame_pacer.hpp"
#include "render/renderer.hpp"
#include "sdl_mixer_backend.hpp"

namespace tarvels::desktop {
namespace {

using platform::Micros;
using platform::trace;

constexpr int kWindowWidth = 1024, kWindowHeight = 600;

// What the device services ask of the desktop.
class SdlDeviceHost : public platform::DeviceHost {
 public:
  // Only notes the change; draw() rebuilds the mapping before the next picture.
  void orientationChanged(platform::Orientation o) override {
    orientation = o;
    orientationDirty = true;
  }
  void keepAwakeRequested(bool on) override { on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); }
  void softKeyboardRequested() override {
    SDL_StartTextInput();
    textInput = true;
  }
  // The app's own request, so nothing is reported back to it. closeSoftKeyboard() is the way for a
  // close that starts on the desktop's side.
  void softKeyboardDismissed() override {
    if (!textInput) return;
    SDL_StopTextInput();
    textInput = false;
  }
  void openLink(const std::string& url) override {
    if (SDL_OpenURL(url.c_str()) != 0) trace("link not opened: " + std::string(SDL_GetError()));
  }
  // Sets a flag that the loop tests at its next pass, so the services are not torn down while a
  // call from them is still on the stack.
  void quit() override { quitRequested = true; }

  platform::Orientation orientation = platform::Orientation::Default;
  bool orientationDirty = true;
  bool textInput = false;
  bool quitRequested = false;
};

// Owns the window. runDesktop() declares it outside the try block, so it outlives the host that
// draws into it and is gone before SDL_Quit().
struct SdlWindow {
  SDL_Window* window = nullptr;
  ~SdlWindow() {
    if (window) SDL_DestroyWindow(window);
  }
};

// Keeps references to the options and the window, so both must outlive it. app_ is declared after
// services_ and is therefore destroyed before them, also when run() throws.
class DesktopHost {
 public:
  DesktopHost(const DesktopOptions& o, SdlWindow& w) : options_(o), win_(w) {}
  int run();

 private:
  void handle(const SDL_Event& e);
  void handleKey(const SDL_KeyboardEvent& k, bool down);
  void handleWindow(const SDL_WindowEvent& w);
  void closeSoftKeyboard();
  platform::TextField* focusedInputField() const;
  void liftAllTouches();
  void updateMapping();
  void pollSensor();
  void bindBuffer(SDL_Surface* buffer);
  void draw();
  // Window coordinates (mouse) to the renderer's pixels.
  platform::Point toPixels(double x, double y) const;

  const DesktopOptions& options_;
  SdlWindow& win_;
  std::shared_ptr<SdlDeviceHost> host_;
  std::shared_ptr<DesktopAccelerometer> accel_;
  std::unique_ptr<platform::Services> services_;
  std::unique_ptr<app::App> app_;
  render::Renderer renderer_{[] {
    render::RenderOptions o;
    o.skipUnchanged = true;
    return o;
  }()};
  bool presented_ = false;  // the window shows the renderer's last picture
  // The renderer draws straight into the window's buffer when its pixels are
  // cairo's (32-bit xRGB); otherwise into picture_, copied into the buffer.
  SDL_Surface* buffer_ = nullptr;
  bool direct_ = false;
  render::Surface picture_;
  TouchMapper touches_;
  FingerIds fingers_;
  SDL_Sensor* sensor_ = nullptr;
  bool running_ = true;
  bool minimised_ = false;
  int outputW_ = kWindowWidth, outputH_ = kWindowHeight;
};

// Scales by output size over window size, which differ on high-density screens: with a window 1024
// wide and an output 2048 wide, x = 100 becomes 200. The lower bound of 1 avoids a division by
// zero.
platform::Point DesktopHost::toPixels(double x, double y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(win_.window, &ww, &wh);
  return {x * outputW_ / std::max(1, ww), y * outputH_ / std::max(1, wh)};
}

// Takes the size from the window's buffer, or from SDL's pixel size if there is no buffer, and
// passes it on to the touch mapping and the stage, so that both agree with what is drawn. Sizes
// are held at 1 or more.
void DesktopHost::updateMapping() {
  if (SDL_Surface* b = SDL_GetWindowSurface(win_.window)) {
    outputW_ = b->w;
    outputH_ = b->h;
  } else {
    SDL_GetWindowSizeInPixels(win_.window, &outputW_, &outputH_);
  }
  render::ScreenMapping m(std::max(1, outputW_), std::max(1, outputH_), screenOrientation(host_->orientation));
  touches_.setMapping(m);
  auto& stage = *services_->runtime.stage;
  stage.stageWidth = m.stageWidth();
  stage.stageHeight = m.stageHeight();
  host_->orientationDirty = false;
}

// Null when nothing has the focus, when the focus is not a text field, or when the field does not
// take input.
platform::TextField* DesktopHost::focusedInputField() const {
  auto* f = dynamic_cast<platform::TextField*>(services_->runtime.stage->focus().get());
  return f && f->input ? f : nullptr;
}

// Tells the device that the keyboard went away, unlike softKeyboardDismissed(). Does nothing when
// it is already closed, so the device hears of each close once.
void DesktopHost::closeSoftKeyboard() {
  if (!host_->textInput) return;
  SDL_StopTextInput();
  host_->textInput = false;
  services_->device.softKeyboardClosed();
}

void DesktopHost::liftAllTouches() {
  auto& stage = *services_->runtime.stage;
  for (int id : touches_.held()) {
    // Read before the touch is released: the touch ends where the stage last had it, not at the
    // {0, 0} passed to release().
    auto at = stage.touchPosition(id);
    touches_.release(id, {0, 0});
    if (at) stage.touchUp(id, at->x, at->y);
  }
}

// The same key can mean different things while text input is on, so the action is looked up with
// that state. Auto-repeat is ignored for hardware keys, tilt and shake, but a held backspace goes
// on deleting.
void DesktopHost::handleKey(const SDL_KeyboardEvent& k, bool down) {
  auto a = keyActionFor(k.keysym.sym, host_->textInput);
  using Kind = KeyAction::Kind;
  switch (a.kind) {
    case Kind::None: break;
    case Kind::Hardware:
      if (k.repeat) break;
      down ? services_->device.hardwareKeyDown(a.key) : services_->device.hardwareKeyUp(a.key);
      break;
    case Kind::Tilt:
      if (!k.repeat) accel_->setTilt(a.tilt, down);
      break;
    case Kind::Shake:
      if (down && !k.repeat) accel_->shake();
      break;
    case Kind::TextBackspace:
      if (auto* f = focusedInputField(); f && down) f->backspace();
      break;
    case Kind::TextDone:
      if (down) closeSoftKeyboard();
      break;
  }
}

void DesktopHost::handleWindow(const SDL_WindowEvent& w) {
  auto& device = services_->device;
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // While minimised, activation is left to the RESTORED event.
      if (!minimised_) device.activate();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Touches end before the device is deactivated, so no press stays held while the window is
      // away.
      liftAllTouches();
      device.deactivate();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      liftAllTouches();
      device.deactivate();
      break;
    case SDL_WINDOWEVENT_RESTORED:
      minimised_ = false;
      // Makes the next draw() send the whole picture even if the stage has not changed.
      presented_ = false;
      device.activate();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      buffer_ = nullptr;  // SDL makes the window a new buffer
      updateMapping();
      presented_ = false;
      break;
    case SDL_WINDOWEVENT_EXPOSED: presented_ = false; break;
    default: break;
  }
}

void DesktopHost::handle(const SDL_Event& e) {
  auto& stage = *services_->runtime.stage;
  // SDL gives finger positions as fractions of the window, so 0.5 on an output 1024 wide is 512.
  // Mouse positions come in window units and go through toPixels() instead.
  auto toWindow = [&](float nx, float ny) { return platform::Point{nx * outputW_, ny * outputH_}; };
  switch (e.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_WINDOWEVENT: handleWindow(e.window); break;
    case SDL_KEYDOWN: handleKey(e.key, true); break;
    case SDL_KEYUP: handleKey(e.key, false); break;
    case SDL_TEXTINPUT:
      if (auto* f = focusedInputField()) f->typeText(e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Mouse events that SDL makes out of touches are dropped, or one finger would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (auto p = touches_.press(FingerIds::kMouse, toPixels(e.button.x, e.button.y)))
        stage.touchDown(FingerIds::kMouse, p->x, p->y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (auto p = touches_.move(FingerIds::kMouse, toPixels(e.motion.x, e.motion.y)))
        stage.touchMove(FingerIds::kMouse, p->x, p->y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (auto p = touches_.release(FingerIds::kMouse, toPixels(e.button.x, e.button.y)))
        stage.touchUp(FingerIds::kMouse, p->x, p->y);
      break;
    case SDL_FINGERDOWN: {
      // The finger gets a small id of its own first. If the mapper then refuses the point, the id
      // is given back, so later motion and lift events of that finger find nothing.
      int id = fingers_.press(e.tfinger.fingerId);
      if (auto p = touches_.press(id, toWindow(e.tfinger.x, e.tfinger.y)))
        stage.touchDown(id, p->x, p->y);
      else
        fingers_.release(e.tfinger.fingerId);
      break;
    }
    case SDL_FINGERMOTION:
      if (auto id = fingers_.find(e.tfinger.fingerId))
        if (auto p = touches_.move(*id, toWindow(e.tfinger.x, e.tfinger.y))) stage.touchMove(*id, p->x, p->y);
      break;
    case SDL_FINGERUP:
      if (auto id = fingers_.release(e.tfinger.fingerId))
        if (auto p = touches_.release(*id, toWindow(e.tfinger.x, e.tfinger.y))) stage.touchUp(*id, p->x, p->y);
      break;
    default: break;
  }
}

// SDL reports metres per second squared, so 9.80665 becomes 1 g. After a failed read the last
// reading stays. From the first good one on, the accelerometer answers with the sensor and no
// longer with the keys.
void DesktopHost::pollSensor() {
  if (!sensor_) return;
  float v[3] = {0, 0, 0};
  if (SDL_SensorGetData(sensor_, v, 3) == 0)
    accel_->setSensorReading({v[0] / SDL_STANDARD_GRAVITY, v[1] / SDL_STANDARD_GRAVITY, v[2] / SDL_STANDARD_GRAVITY});
}

// Called when the buffer or its size has changed. The renderer must forget its target, because the
// new buffer holds nothing of the earlier picture.
void DesktopHost::bindBuffer(SDL_Surface* buffer) {
  buffer_ = buffer;
  presented_ = false;
  renderer_.forgetTarget();
  const SDL_PixelFormat* f = buffer->format;
  // Drawing in place needs four bytes a pixel, red, green and blue in xRGB order, no locking and
  // rows of whole pixels; a 1024-pixel row of 4096 bytes passes.
  direct_ = f->BytesPerPixel == 4 && f->Rmask == 0xff0000 && f->Gmask == 0xff00 && f->Bmask == 0xff &&
            !SDL_MUSTLOCK(buffer) && buffer->pitch % 4 == 0;
  picture_ = direct_ ? render::Surface::over(static_cast<std::uint8_t*>(buffer->pixels), buffer->w, buffer->h,
                                             buffer->pitch)
                     : render::Surface();
  // Covers both a buffer of another format and one that Surface::over() could not wrap.
  if (picture_.empty()) {
    direct_ = false;
    picture_.resize(std::max(1, buffer->w), std::max(1, buffer->h));
  }
}

void DesktopHost::draw() {
  if (host_->orientationDirty) updateMapping();
  SDL_Surface* buffer = SDL_GetWindowSurface(win_.window);
  if (!buffer) {
    trace(std::string("cannot draw into the window: ") + SDL_GetError());
    return;
  }
  if (buffer != buffer_ || buffer->w != picture_.width() || buffer->h != picture_.height()) bindBuffer(buffer);
  renderer_.render(*services_->runtime.stage, picture_, touches_.mapping());
  const auto& st = renderer_.stats();
  // An unchanged picture is on the screen already; otherwise only what was composed goes out.
  if (st.unchanged && presented_) return;
  SDL_Rect r{0, 0, buffer->w, buffer->h};
  // Once the window shows the last picture, the damaged rectangle is enough; before that the whole
  // buffer goes out.
  if (presented_) r = {st.damage.x0, st.damage.y0, st.damage.width(), st.damage.height()};
  if (!direct_) {
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(picture_.data(), picture_.width(), picture_.height(), 32,
                                                           picture_.stride(), SDL_PIXELFORMAT_ARGB8888);
    if (from) {
      // The format has an alpha channel, which SDL would otherwise blend with the old pixels
      // instead of copying.
      SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
      // SDL_BlitSurface writes the clipped rectangle back into its target argument, so it gets a
      // copy and r stays intact for the update below.
      SDL_Rect to = r;
      SDL_BlitSurface(from, &r, buffer, &to);
      SDL_FreeSurface(from);
    }
  }
  SDL_UpdateWindowSurfaceRects(win_.window, &r, 1);
  presented_ = true;
}

int DesktopHost::run() {
  host_ = std::make_shared<SdlDeviceHost>();
  accel_ = std::make_shared<DesktopAccelerometer>(!options_.noAccelerometer);
  platform::ServicesOptions so;
  so.assetDir = options_.assetDir;
  so.dataDir = options_.dataDir;
  so.seed = options_.seedGiven
                ? options_.seed
                : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  so.audio = std::make_unique<SdlMixerBackend>();
  if (options_.noTorch)
    so.torch = std::make_unique<platform::NoTorch>();
  else
    so.torch = std::make_unique<platform::SysfsLedTorch>();
  so.deviceHost = host_;
  so.accelerometer = accel_;
  if (options_.udpLink) so.peerNetwork = std::make_shared<platform::UdpMulticastNetwork>(options_.linkInterface);
  so.backgroundStoreWrites = true;
  services_ = std::make_unique<platform::Services>(std::move(so));
  // Without its drawings the app has nothing to show: it stops before the window does.
  if (auto fault = services_->drawingFault(); !fault.empty()) throw std::runtime_error(fault);
  auto& clock = services_->runtime.clock;
  // The clock belongs to the services, so the keys' part can be made only now.
  accel_->bind(clock);
  host_->orientation = services_->device.orientation();

  if (!options_.noAccelerometer && SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    // Stops at the first accelerometer that opens; if none does, sensor_ stays null and the keys
    // provide the readings.
    for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
  }

  updateMapping();
  // Overlap tests get a renderer of their own, so they leave the state that renderer_ keeps
  // between pictures alone. The shared_ptr keeps the lambda copyable.
  services_->pixelsOverlap = [r = std::make_shared<render::Renderer>(render::overlapOptions())](
                                 const platform::DisplayObject& a, const platform::DisplayObject& b,
                                 int alphaThreshold) { return r->pixelsOverlap(a, b, alphaThreshold); };
  app_ = std::make_unique<app::App>(*services_);
  SDL_ShowWindow(win_.window);

  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  // Virtual time starts a frame ahead, so the first frame is drawn at once.
  FramePacer pacer(clock.nextTick());
  std::int64_t frames = 0;
  while (running_ && !host_->quitRequested) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // The field being typed into may have lost the focus or gone away during the events above.
    if (host_->textInput && !focusedInputField()) closeSoftKeyboard();
    pollSensor();

    // Microseconds since the loop began: at a frequency of 1,000,000,000, a count of 16,666,667
    // gives 16,666.
    auto real = static_cast<Micros>(static_cast<double>(SDL_GetPerformanceCounter() - start) * 1e6 / freq);
    Micros target = pacer.target(clock, real);
    auto ticks = clock.ticks();
    clock.advanceTo(target);
    // Several ticks in one advance still give one picture. Nothing is drawn or counted towards the
    // frame limit while minimised.
    if (clock.ticks() != ticks && !minimised_) {
      draw();
      if (options_.frames && ++frames >= *options_.frames) break;
    }
    // Rounded up: waking early would spin on the event queue until the tick is due.
    Micros wait = clock.nextTick() - target;
    // With a null event SDL leaves what woke it in the queue for the next SDL_PollEvent(). A wait
    // of 16,200 microseconds becomes 17 ms.
    if (wait > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>((wait + 999) / 1000));
  }

  // The app was built on the services, so it goes first.
  app_.reset();
  if (sensor_) SDL_SensorClose(sensor_);
  services_.reset();
  return 0;
}

}  // namespace

int runDesktop(const DesktopOptions& options) {
  // Turns off SDL's making of touches from the mouse and the reverse, so each pointer arrives
  // once, in its own kind of event.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The renderer draws into the window's own framebuffer (shared memory on X11):
  // no GL driver is loaded and no texture stands between them.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "tarvels: cannot start the display: %s\n", SDL_GetError());
    return 1;
  }
  // Stays 1 if the window cannot be opened.
  int rc = 1;
  {
    SdlWindow w;
    w.window = SDL_CreateWindow("tarvels", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWindowWidth,
                                kWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);  // shown once the app is built
    if (!w.window) {
      std::fprintf(stderr, "tarvels: cannot open the window: %s\n", SDL_GetError());
    } else {
      // SDL starts with text input on; here it is on only while the app asks for the keyboard.
      SDL_StopTextInput();
      // An exception, such as a fault in the drawings, unwinds the host while the window and SDL
      // still exist, and ends in exit code 1.
      try {
        DesktopHost host(options, w);
        rc = host.run();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvels: %s\n", e.what());
        rc = 1;
      }
    }
  }
  SDL_Quit();
  return rc;
}

}  // namespace tarvels::desktop
