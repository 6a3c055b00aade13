/*
 * Turns an SVG-style path string into polylines: pointsFromString cuts the string into tokens at
 * spaces, commas and command letters and feeds them to a PathParser, which gathers each command's
 * numbers into sets and, as each set completes, appends its points to the current polyline. Curves
 * are sampled with getCubicBezier and getQuadraticBezier, arcs with getEllipse. An M or m closes
 * the current polyline and starts another; finish returns every non-empty one. The parser keeps
 * the current point, the subpath start for Z and the last control points for the S and T
 * reflections.
 */
#include "files/Path.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

using Point = Path::Point;
using Polyline = Path::Polyline;

constexpr char kCommandLetters[] = "MmZzLlHhVvCcSsQqTtAa";
constexpr double kDegreesToRadians = 0.017453292;
constexpr double kRadiansToDegrees = 57.29577951;
constexpr double kFullTurn = 6.283185308;
// Every arc becomes 51 points, whatever its size.
constexpr int kArcSegments = 50;

// Numbers read the same under any numeric locale of the host.
double readNumber(const std::string& token)
{
    // Made once, on the first call; a token that is no number reads as 0.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(token.c_str(), nullptr, cLocale);
}

bool finite(const Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Numbers one set of a command takes.
int setLength(char command)
{
    // Z, z and the command 0 before any letter take no numbers, so number ignores what follows
    // them.
    switch (std::toupper(static_cast<unsigned char>(command))) {
    case 'M': case 'L': case 'T': return 2;
    case 'H': case 'V': return 1;
    case 'C': return 6;
    case 'S': case 'Q': return 4;
    case 'A': return 7;
    default: return 0;
    }
}

class PathParser
{
public:
    explicit PathParser(const Path& path) : m_path(path) {}

    void token(const std::string& text)
    {
        std::printf("Token <%s>\n", text.c_str());
        if (text.size() == 1 && m_path.isCommand(text))
            command(text[0]);
        else
            number(text);
    }

    std::vector<Polyline> finish()
    {
        dropIncompleteSet();
        if (!m_line.empty())
            m_result.push_back(std::move(m_line));
        return std::move(m_result);
    }

private:
    void command(char letter)
    {
        dropIncompleteSet();
        m_command = letter;
        // Only the first set of an M command fixes the subpath start; later pairs of the same M
        // are drawn as line points.
        if (letter == 'M' || letter == 'm') {
            if (!m_line.empty())
                m_result.push_back(std::move(m_line));
            m_line.clear();
            m_firstMoveSet = true;
        } else if (letter == 'Z' || letter == 'z') {
            // Closing appends the subpath start as a point and ends any S or T chain.
            m_line.push_back(m_subpathStart);
            m_current = m_subpathStart;
            m_afterCubic = m_afterQuadratic = false;
        }
    }

    void number(const std::string& text)
    {
        const int length = setLength(m_command);
        if (length == 0)
            return; // before the first command or after Z
        const double value = readNumber(text);
        // The set's start is kept so that relative coordinates and a dropped set both go back to
        // it.
        if (m_taken == 0)
            m_setStart = m_current;
        // Relative M, L, H and V chain each number onto the current point as it is read.
        switch (m_command) {
        // Relative m and l add x on the first number and y on the second, so m_current already
        // holds the end when the set completes.
        case 'm': case 'l': (m_taken == 0 ? m_current.x : m_current.y) += value; break;
        case 'h': m_current.x += value; break;
        case 'v': m_current.y += value; break;
        default: break;
        }
        // The fourth and fifth arc numbers are the large-arc and sweep flags, read as integers:
        // any non-zero value counts as 1.
        const bool flag = (m_command == 'A' || m_command == 'a') && (m_taken == 3 || m_taken == 4);
        m_values[m_taken++] = flag ? (std::strtol(text.c_str(), nullptr, 10) != 0 ? 1.0 : 0.0) : value;
        if (m_taken == length) {
            m_taken = 0;
            drawSet();
        }
    }

    // A set cut short draws nothing and leaves the current point where it began.
    void dropIncompleteSet()
    {
        // Example: "L 10" followed by "M" restores the point from before the 10 and draws nothing.
        if (m_taken != 0)
            m_current = m_setStart;
        m_taken = 0;
    }

    void discardSet()
    {
        m_current = m_setStart;
        m_afterCubic = m_afterQuadratic = false;
    }

    Point at(int i) const
    {
        // Lower-case commands take their numbers relative to the set's start, not to a point moved
        // within the set.
        const bool relative = std::islower(static_cast<unsigned char>(m_command)) != 0;
        return relative ? Point(m_setStart.x + m_values[i], m_setStart.y + m_values[i + 1])
                        : Point(m_values[i], m_values[i + 1]);
    }

    static Point reflect(const Point& control, const Point& about)
    {
        return Point(2 * about.x - control.x, 2 * about.y - control.y);
    }

    static int sampleCount(const Point& from, const Point& to)
    {
        // Example: a chord of 100 gives 30 samples at t = 0, 1/30, ..., 29/30 plus the end point;
        // a chord below about 3.34 gives only the end point.
        const double samples = std::hypot(to.x - from.x, to.y - from.y) * 0.3;
        return samples < Path::kMaxCurveSamples ? static_cast<int>(samples) : Path::kMaxCurveSamples;
    }

    void drawSet()
    {
        const Point start = m_setStart;
        for (int i = 0; i < setLength(m_command); ++i) {
            // Catches infinities and NaNs that strtod_l returns for tokens such as "inf" or for
            // out-of-range numbers.
            if (!std::isfinite(m_values[i])) {
                discardSet();
                return;
            }
        }
        const bool relative = std::islower(static_cast<unsigned char>(m_command)) != 0;
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(m_command)));
        Polyline points;
        Point end;
        Point control;
        bool cubic = false, quadratic = false;
        switch (kind) {
        case 'M':
        case 'L':
            // For relative m and l, number has already moved m_current to the end point.
            end = relative ? m_current : at(0);
            points.push_back(end);
            break;
        case 'H':
            end = Point(relative ? m_current.x : m_values[0], start.y);
            points.push_back(end);
            break;
        case 'V':
            end = Point(start.x, relative ? m_current.y : m_values[0]);
            points.push_back(end);
            break;
        case 'C':
        case 'S': {
            // For S the first control point is the previous cubic's second control point mirrored
            // about the start, or the start itself when the previous set was no C or S.
            const Point first = kind == 'C' ? at(0) : (m_afterCubic ? reflect(m_lastCubicControl, start) : start);
            // The second control point is kept below as m_lastCubicControl for a following S.
            control = at(kind == 'C' ? 2 : 0);
            end = at(kind == 'C' ? 4 : 2);
            const int n = sampleCount(start, end);
            for (int i = 0; i < n; ++i)
                points.push_back(m_path.getCubicBezier(i * (1.0 / n), start, first, control, end));
            points.push_back(end);
            cubic = true;
            break;
        }
        case 'Q':
        case 'T': {
            // As with S, a T mirrors the previous Q or T control point about the start, else uses
            // the start.
            control = kind == 'Q' ? at(0) : (m_afterQuadratic ? reflect(m_lastQuadraticControl, start) : start);
            end = at(kind == 'Q' ? 2 : 0);
            const int n = sampleCount(start, end);
            if (kind == 'T')
                std::printf("p0 %f %f\np1 %f %f\np2 %f %f\nnr %d\n", start.x, start.y, control.x, control.y,
                            end.x, end.y, n);
            for (int i = 0; i < n; ++i)
                points.push_back(m_path.getQuadraticBezier(i * (1.0 / n), start, control, end));
            points.push_back(end);
            quadratic = true;
            break;
        }
        default: // 'A'
            end = at(5);
            points = m_path.getEllipse(m_values[0], m_values[1], m_values[2], m_values[3] != 0,
                                       m_values[4] != 0, start, end);
            break;
        }

        // Finite numbers can still overflow on the way.
        bool drawable = finite(end);
        for (const Point& p : points)
            drawable = drawable && finite(p);
        if (!drawable) {
            discardSet();
            return;
        }
        m_line.insert(m_line.end(), points.begin(), points.end());
        m_current = end;
        // A first M set whose points are not finite leaves m_firstMoveSet true, so the next M set
        // fixes the subpath start instead.
        if (kind == 'M' && m_firstMoveSet) {
            m_subpathStart = end;
            m_firstMoveSet = false;
        }
        // Any set other than C, S, Q or T clears both flags, which breaks a reflection chain.
        m_afterCubic = cubic;
        m_afterQuadratic = quadratic;
        if (cubic)
            m_lastCubicControl = control;
        if (quadratic)
            m_lastQuadraticControl = control;
    }

    const Path& m_path;
    std::vector<Polyline> m_result;
    Polyline m_line;
    Point m_current{0, 0};
    Point m_subpathStart{0, 0};
    Point m_setStart{0, 0};
    char m_command = 0;
    int m_taken = 0;
    double m_values[7] = {};
    bool m_firstMoveSet = false;
    bool m_afterCubic = false;
    bool m_afterQuadratic = false;
    Point m_lastCubicControl;
    Point m_lastQuadraticControl;
};

} // namespace

Path::Path()
{
    // Each letter is stored as a one-character string, the form token compares against.
    for (const char* c = kCommandLetters; *c != '\0'; ++c)
        m_commands.insert(std::string(1, *c));
}

bool Path::isCommand(const std::string& token) const
{
    return m_commands.count(token) != 0;
}

std::vector<Path::Polyline> Path::pointsFromString(const std::string& path) const
{
    PathParser parser(*this);
    std::string current;
    auto flush = [&] {
        if (!current.empty())
            parser.token(current);
        current.clear();
    };
    for (const char c : path) {
        if (c == ' ' || c == ',') {
            flush();
        } else if (c != '\0' && std::strchr(kCommandLetters, c) != nullptr) {
            flush();
            parser.token(std::string(1, c));
        } else {
            current += c;
        }
    }
    flush();
    return parser.finish();
}

Path::Point Path::getCubicBezier(double t, Point p0, Point p1, Point p2, Point p3) const
{
    const double u = 1.0 - t;
    // Bernstein weights; t = 0 gives p0, t = 1 gives p3, and t = 0.5 weights the points 1/8, 3/8,
    // 3/8, 1/8.
    const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    return Point(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

Path::Point Path::getQuadraticBezier(double t, Point p0, Point p1, Point p2) const
{
    const double u = 1.0 - t;
    // t = 0.5 weights the points 1/4, 1/2, 1/4.
    const double a = u * u, b = 2 * t * u, c = t * t;
    return Point(a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y);
}

std::vector<Path::Point> Path::getEllipse(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
                                          Point start, Point end) const
{
    // A radius below 0.01 draws the arc as the straight segment from start to end; identical ends
    // draw nothing.
    if (std::fabs(rx) < 0.01 || std::fabs(ry) < 0.01)
        return {Point(start.x, start.y), Point(end.x, end.y)};
    if (end.x == start.x && end.y == start.y)
        return {};

    const double phi = rotationDegrees * kDegreesToRadians;
    const double c = std::cos(phi), s = std::sin(phi);
    const double dx = (start.x - end.x) * 0.5, dy = (start.y - end.y) * 0.5;
    // Half the chord, turned by minus the rotation, so the ellipse axes lie along x and y.
    const double x1 = c * dx + s * dy;
    const double y1 = c * dy - s * dx;
    std::printf("x1i %f y1i %f\n", x1, y1);

    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    std::printf("r %f\n", lambda);
    // Radii too small to reach both ends are scaled up by the square root of lambda until they
    // just do.
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    std::printf("rx %f ry %f\n", rx, ry);

    const double rx2 = rx * rx, ry2 = ry * ry;
    const double num = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
    const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
    std::printf("c1 %f c2 %f\n", num, den);
    // A product that rounding makes negative means the ends lie on a diameter, so the centre is
    // the chord's midpoint (k = 0).
    double k = num * den < 0 ? 0.0 : std::sqrt(num / den);
    // The sign of k picks the one of the two possible centres that matches the two flags.
    if (largeArc == sweep)
        k = -k;
    const double cx1 = k * rx * y1 / ry;
    const double cy1 = -k * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (start.x + end.x) * 0.5;
    const double cy = s * cx1 + c * cy1 + (start.y + end.y) * 0.5;
    std::printf("cx %f cy %f\n", cx, cy);

    const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    const double lengthU = std::hypot(ux, uy), lengthV = std::hypot(vx, vy);
    double theta1 = std::acos(ux / lengthU);
    if (uy < 0)
        theta1 = -theta1;
    double cosDelta = (ux * vx + uy * vy) / (lengthU * lengthV);
    std::printf("11 dtheta %f\n", cosDelta);
    cosDelta = cosDelta < -1.0 ? -1.0 : (cosDelta > 1.0 ? 1.0 : cosDelta);
    double delta = std::acos(cosDelta);
    if (ux * vy - uy * vx < 0)
        delta = -delta;
    // Example: rx = ry = 10, start (0, 0), end (20, 0) gives centre (10, 0), theta1 = pi and delta
    // = pi; with sweep off delta becomes -pi, so the other half circle is traced.
    if (!sweep && delta > 0)
        delta -= kFullTurn;
    else if (sweep && delta < 0)
        delta += kFullTurn;
    std::printf("Theta1 %f dtheta %f\n", theta1 * kRadiansToDegrees, delta * kRadiansToDegrees);

    std::vector<Point> points;
    points.reserve(kArcSegments + 1);
    // The first point lies at the start and the last at the end, up to rounding.
    for (int i = 0; i <= kArcSegments; ++i) {
        const double a = theta1 + i * (delta / kArcSegments);
        points.emplace_back(cx + rx * c * std::cos(a) - ry * s * std::sin(a),
                            cy + rx * s * std::cos(a) + ry * c * std::sin(a));
    }
    return points;
}
