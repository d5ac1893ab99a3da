// When the web side copies a picture's pixels to its canvas, without the browser: a tick's
// changes when the tick ends, in the same task, each picture once; any other change in one
// animation frame asked for at a time, which a tick's end that paints the picture cancels;
// and nothing of a picture once it is freed. So that a test can hand it the orders of events
// that a page gives only now and then: a change of the browser's colours just before a tick,
// a picture freed between ticks or before its frame.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

template<typename Picture> class PaintSchedule {
public:
    // What the browser does for it.
    struct Browser {
        std::function<long(Picture)> requestFrame; // an animation frame that will call frameRuns
        std::function<void(long)> cancelFrame;
        std::function<void(Picture)> paint; // copies the picture's pixels to its canvas now
    };
    explicit PaintSchedule(Browser browser) : m_browser(std::move(browser)) { }

    // A tick is delivered meanwhile; one within another leaves the painting to the outer.
    void beginTick() { ++m_ticks; }
    void endTick()
    {
        if (--m_ticks > 0)
            return;
        // Only what this tick changed: the list starts empty for the next. Both lists keep
        // their room from tick to tick, so that a tick allocates nothing here.
        m_painting.swap(m_changed);
        for (Picture picture : m_painting) {
            cancelFrame(picture); // asked for before the tick: painted now instead
            m_browser.paint(picture);
        }
        m_painting.clear();
    }

    // The picture changed and asks to be painted.
    void repaint(Picture picture)
    {
        if (m_ticks > 0) {
            if (std::find(m_changed.begin(), m_changed.end(), picture) == m_changed.end())
                m_changed.push_back(picture);
            return;
        }
        requestFrame(picture);
    }
    // The browser's colours changed: every picture is painted again, in an animation frame.
    void repaintAll(const std::vector<Picture> &pictures)
    {
        for (Picture picture : pictures)
            requestFrame(picture);
    }
    // The picture's animation frame runs.
    void frameRuns(Picture picture)
    {
        m_frames.erase(picture);
        m_browser.paint(picture);
    }
    // The picture goes: neither a tick's end nor a frame paints it.
    void freed(Picture picture)
    {
        std::erase(m_changed, picture);
        cancelFrame(picture);
    }

private:
    // One animation frame asked for at a time, which paints what there is by then: a second
    // would leave the first unknown, so that it could not be cancelled when the picture goes.
    void requestFrame(Picture picture)
    {
        if (!m_frames.contains(picture))
            m_frames[picture] = m_browser.requestFrame(picture);
    }
    void cancelFrame(Picture picture)
    {
        const auto frame = m_frames.find(picture);
        if (frame == m_frames.end())
            return;
        m_browser.cancelFrame(frame->second);
        m_frames.erase(frame);
    }

    Browser m_browser;
    int m_ticks = 0;
    std::vector<Picture> m_changed; // what the tick being delivered changed
    std::vector<Picture> m_painting; // what the tick that ended changed, while it is painted
    std::map<Picture, long> m_frames; // the animation frames asked for
};
