#pragma once

#include <functional>
#include <string>

namespace plix {

class frmInputEdit;

// Load Pattern and Save Pattern of the main window: the file comes from the
// chooser on channel 2 (load) or 3 (save) and that channel is closed again on
// every path. The movie side is reached only through the two callbacks.
class PatternFileCommands {
public:
    static constexpr int kLoadChannel = 2;
    static constexpr int kSaveChannel = 3;

    // `movieOpen` tells whether a movie is open; `switchFormat` is the
    // controller-format change toward the given format, which asks its own
    // question and may change nothing.
    PatternFileCommands(frmInputEdit& window, std::function<bool()> movieOpen,
                        std::function<void(bool to3Player)> switchFormat);

    // The Click of cmdLoad.
    void Load();
    // Loads the pattern file at `path` as Load does with a chosen file.
    void LoadPatternPath(const std::string& path);
    // The Click of cmdSave.
    void Save();

private:
    // Everything after channel 2 holds the file, up to closing it.
    void LoadAcquired();
    void LoadOpenFile();

    frmInputEdit& m_window;
    std::function<bool()> m_movieOpen;
    std::function<void(bool to3Player)> m_switchFormat;
};

}  // namespace plix
