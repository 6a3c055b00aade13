#pragma once
// Fetching one tile at a time per calling thread from a tile server over
// http or https, into the tile directory. The requests run on a thread of
// its own whose event loop owns the HTTP client; callers block until their
// tile has come or failed. https peers are checked against the system's
// certificate store; redirects are followed from http to http or https and
// from https to https only, a few at most; no cookie is sent or kept. A
// body is held in memory up to the size of a tile and decoded there; only
// a usable tile is written, under a temporary name that replaces the
// tile's file when complete.
//
// Fetching needs a Qt application object (QCoreApplication or one derived
// from it) when the first tile is fetched; without one nothing is fetched.
//
// Threads: fetch() from any number of threads; the rest from the owner's.
#include "TileFile.h"

#include <memory>
#include <string>

namespace Tilvane {

class TileFetcher
{
public:
    enum class Outcome {
        Stored,   // the tile's file was written and its image decoded
        Missing,  // no tile now (not on the server, no answer): ask later
        Refused,  // the server's answer is no tile; nothing was written
    };

    static constexpr unsigned int kTimeoutMs = 10000;  // per tile, redirects included
    static constexpr int kMaxRedirects = 5;
    static constexpr const char* kUserAgent = "QARN/1.0 (map tiles)";

    TileFetcher();
    // Ends fetches in progress (their callers get Missing) and the thread.
    ~TileFetcher();
    TileFetcher(const TileFetcher&) = delete;
    TileFetcher& operator=(const TileFetcher&) = delete;

    // For tests: trust the certificate authorities in this PEM file instead
    // of the system's store. False (nothing changed) when it holds none.
    bool setTrustedCertificates(const std::string& pemFile);

    // Gets `url`, decodes its body into `image` and stores it at `path`,
    // creating missing folders; `image` is left alone unless Stored. Failures
    // other than a plain "no such tile" from the server are told in one line
    // for the first of each kind: no connection (or a timeout, a refused
    // redirect), a refused certificate, a reply that is no tile.
    Outcome fetch(const std::string& url, const std::string& path, TileImage& image);

    // Ends fetches in progress; later fetches give Missing at once.
    void stop();

private:
    class Side;
    std::unique_ptr<Side> m_side;
};

} // namespace Tilvane
