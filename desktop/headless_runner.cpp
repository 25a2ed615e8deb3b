/*
 * Runs the app headless on a virtual clock and lets a script drive it. runScriptFile checks and
 * parses the script and hands the steps to a HeadlessRunner, which sends each one through the
 * input driver, the device or the sensors and then polls the printer, so events come out in step
 * order. The printer also polls at the end of each tick through a Render hook. Link lines go both
 * to the printer and into a window that await steps read. The log sink, the printer and the
 * services hold pointers or callbacks into the runner, so set-up and teardown follow a strict
 * order.
 */
#include "headless_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <stdexcept>

#include "app/app.hpp"
#include "platform/device/recording_device_host.hpp"
#include "platform/harness/input_driver.hpp"
#include "platform/peer/udp_multicast.hpp"
#include "platform/sensors/scripted_accelerometer.hpp"
#include "platform/services/services.hpp"
#include "render/renderer.hpp"

namespace tarvels::desktop {

using platform::RecordingDeviceHost;
using Kind = Step::Kind;

namespace {
// mkdtemp creates the folder and writes its real name over the six X's, so it needs a writable
// buffer, and the changed string is the result.
std::filesystem::path makeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvels-run-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary store folder");
  return pattern;
}

std::string quoted(const std::string& t) { return "'" + platform::escapeForLog(t) + "'"; }
}  // namespace

HeadlessRunner::HeadlessRunner(RunnerOptions options, std::ostream& out)
    : options_(std::move(options)), printer_(out) {
  // Taken over before the services exist, so that what they log while being built is printed too;
  // until setClock below, such lines carry 0 ms.
  previousSink_ = platform::setLogSink([this](const std::string& line) { printer_.log(line); });
  try {
    if (options_.dataDir.empty()) tempData_ = makeTempFolder();
    platform::ServicesOptions so;
    so.seed = options_.seed;
    so.assetDir = options_.assetDir;
    so.dataDir = options_.dataDir.empty() ? tempData_ : options_.dataDir;
    if (options_.udpLink) so.peerNetwork = std::make_shared<platform::UdpMulticastNetwork>(options_.linkInterface);
    // Left empty, every backend is the recording one.
    services_ = std::make_unique<platform::Services>(std::move(so));
    // A non-empty text is a reason not to run; throwing here goes through the catch below, which
    // undoes the set-up.
    if (auto fault = services_->drawingFault(); !fault.empty()) throw std::runtime_error(fault);
    auto& clock = services_->runtime.clock;
    // This cast and those below hold only because the options leave the torch, audio, device host
    // and accelerometer backends unset, which selects the recording ones. They are static casts,
    // so choosing another backend above would not be noticed here. All of them are set up before
    // the app is built, so it meets the final settings from its first call.
    static_cast<platform::RecordingTorch&>(*services_->torch).setHasTorch(options_.hasTorch);
    // The printer reads every recorder at each tick, so a run keeps only what
    // a few ticks record, however long it runs.
    static_cast<platform::RecorderBackend&>(*services_->audio).setWindow(kRecorderWindow);
    static_cast<platform::RecordingTorch&>(*services_->torch).setWindow(kRecorderWindow);
    static_cast<RecordingDeviceHost&>(*services_->deviceHost).setWindow(kRecorderWindow);
    static_cast<platform::ScriptedAccelerometer&>(*services_->accelerometer)
        .setSupported(options_.hasAccelerometer);

    printer_.setClock(&clock);
    printer_.watchSounds(&static_cast<const platform::RecorderBackend&>(*services_->audio));
    printer_.watchTorch(&static_cast<const platform::RecordingTorch&>(*services_->torch));
    // Both lambdas read app_ when called, not now: it is null until the App constructor has
    // returned and again during teardown, and the printer then gets a null clip and store.
    printer_.watchScreens([this]() -> const platform::MovieClip* { return app_ ? &app_->document() : nullptr; });
    printer_.watchStore([this]() -> platform::SettingsStore* {
      return app_ ? app_->document().mySharedObject : nullptr;
    });
    clock.addHook(platform::Scheduler::Phase::Render, [this] { printer_.poll(); });
    if (options_.udpLink)
      clock.addHook(platform::Scheduler::Phase::Render, [this] {
        // Until the first await on a real link there is no pace and ticks run as fast as they can.
        // After that a tick waits for its real time: with a pair taken at 2,000,000 virtual
        // microseconds, a tick at 2,500,000 sleeps until half a second after the paired real time.
        // A time already past does not sleep at all.
        if (!realPace_) return;
        const auto due = services_->runtime.clock.now() - realPace_->first;
        std::this_thread::sleep_until(realPace_->second + std::chrono::microseconds(due));
      });
    // This renderer belongs to the callback and has its own options; it is not the one that shot()
    // draws with.
    services_->pixelsOverlap = [r = std::make_shared<render::Renderer>(render::overlapOptions())](
                                   const platform::DisplayObject& a, const platform::DisplayObject& b,
                                   int alphaThreshold) { return r->pixelsOverlap(a, b, alphaThreshold); };
    input_ = std::make_unique<platform::InputDriver>(services_->runtime);
    app_ = std::make_unique<app::App>(*services_);
    // The observer can be attached only once the app has built its document, and a document
    // without a link is skipped.
    if (auto& link = app_->document().MollrakeConstructor; link && link.observe)
      link.observe([this](std::string_view kind, const std::string& details) {
        printer_.link(kind, details);
        linkLines_.push({std::string(kind), details});
      });
    // Shows the state the app starts in, which the polls during its construction could not see
    // because app_ was still null.
    printer_.poll();
  } catch (...) {
    // A constructor that throws gets no destructor call, so the same order is kept by hand: the
    // app before its services, and the log sink last, since it captures this object.
    app_.reset();
    services_.reset();
    platform::setLogSink(previousSink_);
    throw;
  }
}

HeadlessRunner::~HeadlessRunner() {
  // Prints what happened since the last poll while the app and its recorders still exist.
  printer_.poll();
  // The app before the bundle it runs on; the log lines of the teardown are still printed.
  app_.reset();
  renderer_.reset();
  input_.reset();
  services_.reset();
  // Given back only after the teardown has logged, and before printer_ is destroyed, because the
  // sink calls into it.
  platform::setLogSink(previousSink_);
  // Only a folder made by this runner is removed, never one given in dataDir, and only after the
  // services using it are gone. The error code overload keeps a failed removal from throwing out
  // of the destructor.
  if (!tempData_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempData_, ec);
  }
}

bool HeadlessRunner::quit() const {
  const auto& host = static_cast<const RecordingDeviceHost&>(*services_->deviceHost);
  return host.quitRequested();
}

std::optional<ScriptError> HeadlessRunner::run(const std::vector<Step>& steps) {
  for (const auto& s : steps) {
    if (quit()) {
      skippedFrom_ = s.line;
      break;
    }
    std::optional<std::string> why;
    try {
      why = runStep(s);
    } catch (const std::exception& e) {
      why = std::string("the app failed: ") + e.what();
    }
    // Polled before the result is looked at, so the events a failing step caused are printed as
    // well.
    printer_.poll();
    if (why) return ScriptError{s.line, *why};
  }
  return std::nullopt;
}

// Sets x and y only on success. Drag and slide call it just for its check, since the input driver
// takes the paths themselves.
std::optional<std::string> HeadlessRunner::pointAt(const std::string& path, double& x, double& y) const {
  if (!input_->find(path)) return "no object at path " + quoted(path);
  auto c = input_->centreOf(path);
  if (!c) return "the object at path " + quoted(path) + " has nothing drawn";
  x = c->x;
  y = c->y;
  return std::nullopt;
}

// Checks what a step needs before it touches the app, so a refused step sends no input; an empty
// result means it ran.
std::optional<std::string> HeadlessRunner::runStep(const Step& s) {
  auto& stage = *services_->runtime.stage;
  auto& device = services_->device;
  auto notDown = [&](int id) -> std::optional<std::string> {
    if (!stage.isTouching(id)) return "touch " + std::to_string(id) + " is not down";
    return std::nullopt;
  };
  auto alreadyDown = [&](int id) -> std::optional<std::string> {
    if (stage.isTouching(id)) return "touch " + std::to_string(id) + " is already down";
    return std::nullopt;
  };
  double x = 0, y = 0, x2 = 0, y2 = 0;
  switch (s.kind) {
    case Kind::Wait: input_->advance(s.ms); break;
    case Kind::Down:
      if (auto e = alreadyDown(s.id)) return e;
      x = s.x;
      y = s.y;
      // A path replaces the coordinates with the centre of what is drawn there at this moment.
      if (!s.path.empty())
        if (auto e = pointAt(s.path, x, y)) return e;
      input_->down(s.id, x, y);
      break;
    case Kind::Move:
      if (auto e = notDown(s.id)) return e;
      input_->move(s.id, s.x, s.y);
      break;
    case Kind::Up:
      if (auto e = notDown(s.id)) return e;
      input_->up(s.id);
      break;
    case Kind::Tap:
      if (auto e = pointAt(s.path, x, y)) return e;
      // A tap names no id in the script; touch 1 must be free for it.
      if (stage.isTouching(1)) return std::string("touch 1 is already down");
      input_->tap(s.path);
      break;
    case Kind::Drag:
      if (auto e = alreadyDown(s.id)) return e;
      if (auto e = pointAt(s.path, x, y)) return e;
      input_->drag(s.id, s.path, s.x, s.y, s.ms);
      break;
    case Kind::Slide:
      if (auto e = alreadyDown(s.id)) return e;
      if (auto e = pointAt(s.path, x, y)) return e;
      if (auto e = pointAt(s.path2, x2, y2)) return e;
      input_->slide(s.id, s.path, s.path2, s.ms);
      break;
    case Kind::Key:
      // Both halves are sent at the same virtual time, as the clock does not advance between them.
      device.hardwareKeyDown(s.key);
      device.hardwareKeyUp(s.key);
      break;
    case Kind::Shake: static_cast<platform::ScriptedAccelerometer&>(*services_->accelerometer).shake(); break;
    case Kind::Tilt:
      static_cast<platform::ScriptedAccelerometer&>(*services_->accelerometer).setReading(s.x, s.y, s.z);
      break;
    case Kind::Background: device.deactivate(); break;
    case Kind::Foreground: device.activate(); break;
    case Kind::Shot: return shot(s.file);
    case Kind::Await: return awaitLink(s);
    case Kind::Type: {
      // The cast gives null both when nothing has the focus and when something other than a text
      // field has it.
      auto* f = dynamic_cast<platform::TextField*>(stage.focus().get());
      if (!f || !f->input) return std::string("no text field takes typing");
      f->typeText(s.text);
      break;
    }
    case Kind::KeyboardClose:
      if (!device.softKeyboardOpen()) return std::string("the soft keyboard is not open");
      device.softKeyboardClosed();
      break;
  }
  return std::nullopt;
}

std::optional<std::string> HeadlessRunner::shot(const std::string& file) {
  // The parser has checked the name already, but run() accepts steps from any caller, and the name
  // is joined to the output folder below.
  if (auto why = shotNameError(file)) return why;
  std::filesystem::path dir = options_.outDir.empty() ? std::filesystem::path(".") : options_.outDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot make the folder " + quoted(dir.string()) + ": " + ec.message();
  // Made at the first shot and kept for later ones, so a script without shots never builds it.
  if (!renderer_) {
    render::RenderOptions ro;
    ro.exact = true;  // the same picture for the same script, whatever was drawn before
    renderer_ = std::make_unique<render::Renderer>(ro);
  }
  auto picture = renderer_->renderStage(*services_->runtime.stage);
  auto path = dir / file;
  if (!picture.writePng(path.string())) return "cannot write " + quoted(path.string());
  return std::nullopt;
}

// The link's peers run on clocks of their own (another process, another
// device), so the wait goes at the real clock's pace, a tick at a time.
std::optional<std::string> HeadlessRunner::awaitLink(const Step& s) {
  // s.path holds the kind and s.file the optional action, which must be the whole details or their
  // first part up to a space: "post" matches "post 12" but not "poster 12".
  auto matches = [&](const std::pair<std::string, std::string>& l) {
    if (l.first != s.path) return false;
    if (s.file.empty()) return true;
    return l.second == s.file || l.second.rfind(s.file + " ", 0) == 0;
  };
  auto& clock = services_->runtime.clock;
  const auto start = clock.now();
  const auto end = start + platform::millisToMicros(s.ms);
  const auto wallStart = std::chrono::steady_clock::now();
  // Set once, by the first await on a real link; later awaits keep the pair so that the Render
  // hook's pace has a single origin.
  if (options_.udpLink && !realPace_) realPace_.emplace(start, wallStart);
  for (;;) {
    // Lines that left the window unawaited cannot be awaited any more.
    linkAwaited_ = std::max(linkAwaited_, linkLines_.dropped());
    // linkAwaited_ counts over all lines ever recorded, so the dropped ones are subtracted to
    // index the window: with 4 dropped and a count of 6, entry 2 is next. Lines that do not match
    // are used up as well, so a later await cannot go back to them.
    for (; linkAwaited_ < linkLines_.recorded(); ++linkAwaited_)
      if (matches(linkLines_.entries()[linkAwaited_ - linkLines_.dropped()])) {
        ++linkAwaited_;
        return std::nullopt;
      }
    // Tested after the scan, so lines of the final tick still count and an await of 0 ms looks
    // once at what is already there.
    if (clock.now() >= end) break;
    // Goes tick by tick but stops exactly at the end: from 1,000,000 with 50 ms to wait and the
    // next tick at 1,033,333, it sleeps until 33.333 ms after wallStart, advances the clock by as
    // much, and then covers the remaining 16.667 ms.
    const auto next = std::min(end, clock.nextTick());
    std::this_thread::sleep_until(wallStart + std::chrono::microseconds(next - start));
    input_->advance(static_cast<double>(next - clock.now()) / 1000.0);
  }
  return "no link " + s.path + (s.file.empty() ? "" : " " + quoted(s.file)) + " within " +
         std::to_string(static_cast<long long>(s.ms)) + " ms";
}

int runScriptFile(const std::filesystem::path& script, const RunnerOptions& options, std::ostream& out,
                  std::ostream& err) {
  // Only a regular file is read: a FIFO with no writer would block the run for ever,
  // and a device may never end. The check opens nothing, so it cannot block itself.
  std::error_code ec;
  const auto st = std::filesystem::status(script, ec);
  if (std::filesystem::is_directory(st)) {
    err << "tarvels: the script " << script.string() << " is a folder\n";
    return 1;
  }
  // A missing file passes both checks and is reported by the failed open below.
  if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
    err << "tarvels: the script " << script.string() << " is not a regular file\n";
    return 1;
  }
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    err << "tarvels: cannot read the script " << script.string() << "\n";
    return 1;
  }
  auto parsed = parseScript(in);
  // To the parser a read error looks like the end of the script, so the stream is asked
  // afterwards, or a cut-off script would run as a whole one.
  if (!parsed.error && in.bad()) {
    err << "tarvels: cannot read the script " << script.string() << "\n";
    return 1;
  }
  if (parsed.error) {
    err << script.string() << ": " << parsed.error->message() << "\n";
    return 1;
  }
  // Also catches what the runner's constructor throws, such as a drawing fault or a failed
  // temporary folder.
  try {
    HeadlessRunner runner(options, out);
    auto error = runner.run(parsed.steps);
    out.flush();
    if (error) {
      err << script.string() << ": " << error->message() << "\n";
      return 1;
    }
    // Steps skipped after a quit are only a notice; the exit code stays 0.
    if (runner.skippedFrom())
      err << script.string() << ": the app quit; the steps from line " << runner.skippedFrom()
          << " on were not run\n";
  } catch (const std::exception& e) {
    err << "tarvels: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tarvels::desktop
