// Model-based random testing of the main window: a small reference state machine of the
// animation (Idle, Running, Stopping, times the two views, with the tick arithmetic) and
// the real TForm1, driven side by side with random clicks, ticks and repaints.
//
// 500 sequences run by default; PRISM_MODEL_SEQUENCES=10000 makes the long run.
// PRISM_MODEL_SEED changes the first seed; sequence i uses seed + i.
#include "side/WindowFixture.h"

#include <cstdlib>

#include <random>
#include <sstream>

namespace {

enum class Event { ClickStartStop, ClickAnsicht, Tick, Repaint };

const char *nameOf(Event e)
{
    switch (e) {
    case Event::ClickStartStop: return "Start/Stop";
    case Event::ClickAnsicht: return "Ansicht";
    case Event::Tick: return "tick";
    case Event::Repaint: return "repaint";
    }
    return "?";
}

// What the user and the handlers should see, from the animation's state table alone.
struct Model {
    enum Animation { Idle, Running, Stopping } animation = Idle;
    bool seeThrough = false;
    long long ticks = 0; // frames drawn by ticks since program start
    bool lastDrawnSeeThrough = false; // the view of the frame in the picture

    void apply(Event e)
    {
        switch (e) {
        case Event::ClickStartStop: animation = animation == Running ? Stopping : Running; break;
        case Event::ClickAnsicht:
            if (animation == Running) // greyed otherwise: the click reaches nothing
                seeThrough = !seeThrough;
            break;
        case Event::Tick:
            if (animation == Idle) // no timer, no tick
                break;
            ++ticks;
            lastDrawnSeeThrough = seeThrough;
            if (animation == Stopping)
                animation = Idle;
            break;
        case Event::Repaint: break;
        }
    }
    bool stopped() const { return animation != Running; }
    std::uint32_t interval() const { return animation == Idle ? 0 : TickInterval; }
    std::string caption() const { return animation == Running ? "Stop" : "Start"; }
    bool ansichtEnabled() const { return animation == Running; }
    float angle() const { return 0.75f * float(ticks % 20); }
    int quarterTurn() const { return int((ticks / 20) % 4); }
};

// The frames of one turn in both views, drawn by the core on the window's colour.
struct ReferenceFrames {
    // Solid first, then see-through.
    Turn turns[2];
    explicit ReferenceFrames(TColor background)
    {
        turns[0] = renderTurn(background, false);
        turns[1] = renderTurn(background, true);
    }
    // The picture after `ticks` ticks, the last of which drew in the given view (before the
    // first tick that is the first frame, drawn in the solid view).
    const std::vector<TColor> &after(long long ticks, bool seeThrough) const
    {
        return turns[int(seeThrough)].frames[std::size_t(ticks % Turn::Ticks)];
    }
};

long long environmentNumber(const char *name, long long fallback)
{
    const char *value = std::getenv(name);
    char *end = nullptr;
    const long long n = value ? std::strtoll(value, &end, 10) : 0;
    return value && *value && *end == '\0' ? n : fallback;
}

class ModelBased : public WindowFixture {
protected:
    // Runs one sequence; returns the number of events that passed, or all of them.
    std::size_t run(const std::vector<Event> &events, const ReferenceFrames &reference, std::string &why)
    {
        load();
        Model model;
        std::size_t done = 0;
        for (Event e : events) {
            switch (e) {
            case Event::ClickStartStop: click(form->Button1); break;
            case Event::ClickAnsicht: click(form->Button2); break;
            case Event::Tick: tick(); break;
            case Event::Repaint: side::settle(); break;
            }
            model.apply(e);
            std::ostringstream diff;
            if (form->Button1->Caption() != model.caption())
                diff << "caption " << form->Button1->Caption() << "; ";
            if (side::seen(*form->Button1).caption != model.caption())
                diff << "the button shows another caption; ";
            if (form->Button2->Enabled() != model.ansichtEnabled())
                diff << "Ansicht enabled " << form->Button2->Enabled() << "; ";
            if (scene.Stopped != model.stopped())
                diff << "Stopped " << scene.Stopped << "; ";
            if (scene.SeeThrough != model.seeThrough)
                diff << "SeeThrough " << scene.SeeThrough << "; ";
            if (scene.Angle != model.angle())
                diff << "Angle " << scene.Angle << " instead of " << model.angle() << "; ";
            if (scene.QuarterTurn != model.quarterTurn())
                diff << "QuarterTurn " << scene.QuarterTurn << "; ";
            if (form->Timer1->Interval() != model.interval())
                diff << "Interval " << form->Timer1->Interval() << "; ";
            if (Image->Picture().bitmap().pixels() != reference.after(model.ticks, model.lastDrawnSeeThrough))
                diff << "the picture is not the frame after " << model.ticks << " ticks; ";
            if (!diff.str().empty()) {
                why = diff.str();
                break;
            }
            ++done;
        }
        TearDown();
        return done;
    }
};

TEST_F(ModelBased, RandomSequencesOfClicksTicksAndRepaintsFollowTheModel)
{
    const long long sequences = environmentNumber("PRISM_MODEL_SEQUENCES", 500);
    const long long firstSeed = environmentNumber("PRISM_MODEL_SEED", 1);
    load(); // only to learn the window colour for the reference frames
    const ReferenceFrames reference(scene.Background);
    TearDown();

    for (long long i = 0; i < sequences; ++i) {
        const auto seed = static_cast<std::uint64_t>(firstSeed + i);
        std::mt19937_64 random(seed);
        std::vector<Event> events(1 + random() % 300);
        for (Event &e : events) {
            const auto roll = random() % 100;
            e = roll < 50   ? Event::Tick
                : roll < 70 ? Event::ClickStartStop
                : roll < 90 ? Event::ClickAnsicht
                            : Event::Repaint;
        }
        std::string why;
        const std::size_t passed = run(events, reference, why);
        if (passed < events.size()) {
            std::ostringstream prefix;
            for (std::size_t k = 0; k <= passed; ++k)
                prefix << (k ? ", " : "") << nameOf(events[k]);
            FAIL() << "seed " << seed << " diverges after " << passed + 1 << " events: " << why
                   << "\nshortest failing prefix: " << prefix.str();
        }
    }
}

} // namespace
