/*
 * Builds the KML document from the maps that exportData filled, then writes it. It adds two shared
 * icon styles, one point placemark per placemark interval, then one per limit bucket and one per
 * warning bucket, and last the path as a single LineString placemark. Every text goes through
 * addData, which drops the characters XML 1.0 cannot hold, and names and values shown in balloons
 * are HTML-escaped first. Option colours arrive as rrggbb and are reordered into KML's aabbggrr.
 */
#include "ExportKml.h"

#include "XmlHandler.h"

#include <QColor>

#include <algorithm>

namespace QARN {

namespace {

const char* const kKmlNamespace = "http://www.opengis.net/kml/2.2";

// Drops the characters that XML 1.0 cannot carry at all; the DOM writer
// escapes the rest.
QString xmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        // A valid surrogate pair is kept whole; a lone surrogate, U+FFFE and U+FFFF are not
        // allowed in XML 1.0 text and are dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        // Control characters below 0x20 are dropped, except tab, line feed and carriage return,
        // which XML 1.0 allows.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            continue;
        out += c;
    }
    return out;
}

// Viewers render display names and values as HTML in their balloons: texts
// from the profile must show as they are, never as markup.
std::string balloonText(const std::string& text)
{
    // Example: "a<b" becomes "a&lt;b" here, and the DOM writer escapes the ampersand again, so the
    // viewer decodes it back to the literal text.
    return QString::fromStdString(text).toHtmlEscaped().toUtf8().toStdString();
}

QColor optionColour(const std::string& rrggbb)
{
    // An option that is no valid colour, such as "zz0000", falls back to black rather than failing
    // the export.
    QColor colour(QLatin1Char('#') + QString::fromStdString(rrggbb));
    if (!colour.isValid())
        colour = QColor(0, 0, 0);
    return colour;
}

// KML orders the components aabbggrr.
std::string iconColour(const std::string& rrggbb)
{
    const QColor c = optionColour(rrggbb);
    // Example: "ff8000" has red 255, green 128 and blue 0, so it is written "ff0080ff", fully
    // opaque.
    return QString::asprintf("ff%02x%02x%02x", c.blue(), c.green(), c.red()).toStdString();
}

std::string alphaColour(const std::string& rrggbb, int alpha)
{
    const QColor c = optionColour(rrggbb);
    // Clamping keeps the alpha at two hex digits; alpha 128 with "ff8000" gives "800080ff".
    alpha = std::clamp(alpha, 0, 255);
    return QString::asprintf("%02x%02x%02x%02x", alpha, c.blue(), c.green(), c.red()).toStdString();
}

std::string coordinates(double longitude, double latitude, double altitude)
{
    // Longitude comes first, as KML orders its tuples. Degrees keep eight decimals and metres keep
    // one.
    return QString::asprintf("%.8f,%.8f,%.1f", longitude, latitude, altitude).toStdString();
}

// A position without an altitude (a card that records none) stands on the
// ground rather than not at all.
const char* altitudeMode(bool hasAltitude)
{
    return hasAltitude ? "absolute" : "clampToGround";
}

} // namespace

QDomText ExportKml::addData(QDomDocument& document, QDomElement& parent, const QString& tag, const std::string& text)
{
    // The std::string is read as UTF-8 and filtered by xmlText before it becomes the element's
    // text.
    XmlHandler xml;
    QDomElement element = xml.xmlCreateElement(document, parent, tag);
    return xml.xmlCreateTextElement(document, element, xmlText(QString::fromStdString(text)));
}

bool ExportKml::exportFile(KmlExportOptions& options)
{
    XmlHandler xml;
    QDomDocument document;
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement kml = xml.xmlCreateElement(document, document, QStringLiteral("kml"));
    xml.xmlCreateAttribute(document, kml, QStringLiteral("xmlns"), QString::fromLatin1(kKmlNamespace));
    QDomElement root = xml.xmlCreateElement(document, kml, QStringLiteral("Document"));
    // The document name carries the record date in the form exportData formatted it.
    addData(document, root, QStringLiteral("name"), "QARN Flightpath " + dateText.toUtf8().toStdString());

    // Placemarks refer to these shared styles through styleUrl "#id". Labels are always white
    // whatever the icon colour.
    auto addIconStyle = [&](const char* id, const std::string& colour) {
        QDomElement style = xml.xmlCreateElement(document, root, QStringLiteral("Style"));
        xml.xmlCreateAttribute(document, style, QStringLiteral("id"), QString::fromLatin1(id));
        QDomElement icon = xml.xmlCreateElement(document, style, QStringLiteral("IconStyle"));
        addData(document, icon, QStringLiteral("color"), iconColour(colour));
        QDomElement label = xml.xmlCreateElement(document, style, QStringLiteral("LabelStyle"));
        addData(document, label, QStringLiteral("color"), "ffffffff");
    };
    addIconStyle("normalPlacemark", options.placeMarkColor);
    addIconStyle("errorPlacemark", options.errorMarkColor);

    // One point placemark; addEntries fills its ExtendedData.
    auto addPoint = [&](const QString& name, const char* styleUrl, double latitude, double longitude, double altitude,
                        const auto& addEntries) {
        QDomElement mark = xml.xmlCreateElement(document, root, QStringLiteral("Placemark"));
        addData(document, mark, QStringLiteral("name"), name.toUtf8().toStdString());
        addData(document, mark, QStringLiteral("styleUrl"), styleUrl);
        QDomElement extended = xml.xmlCreateElement(document, mark, QStringLiteral("ExtendedData"));
        addEntries(extended);
        QDomElement point = xml.xmlCreateElement(document, mark, QStringLiteral("Point"));
        // This is the same threshold as KmlExportData::hasAltitude. A missing altitude is written
        // as 0 and clamped to the ground, so the point still shows.
        const bool hasAltitude = altitude >= kKmlUnsetBelow;
        addData(document, point, QStringLiteral("altitudeMode"), altitudeMode(hasAltitude));
        addData(document, point, QStringLiteral("coordinates"),
                coordinates(longitude, latitude, hasAltitude ? altitude : 0.0));
    };
    // The name attribute lets readers tell the values apart; the display
    // name is what a viewer shows.
    auto addEntry = [&](QDomElement& extended, const std::string& name, const std::string& value) {
        QDomElement entry = xml.xmlCreateElement(document, extended, QStringLiteral("Data"));
        xml.xmlCreateAttribute(document, entry, QStringLiteral("name"), xmlText(QString::fromStdString(name)));
        // Only the name is escaped, so the bold tags stay markup while the profile's text shows
        // literally.
        addData(document, entry, QStringLiteral("displayName"), "<b>" + balloonText(name) + "</b>");
        addData(document, entry, QStringLiteral("value"), balloonText(value));
    };

    // Placemarks come in interval order and their entries in parameter-name byte order. Limit
    // marks follow them, then warning marks.
    for (const auto& item : placeMarks) {
        const KmlExportPlacemark& mark = item.second;
        addPoint(mark.name, "#normalPlacemark", mark.latitude, mark.longitude, mark.altitude, [&](QDomElement& extended) {
            for (const auto& entry : mark.entries)
                addEntry(extended, entry.second.name, entry.second.value);
        });
    }
    // A limit and a warning in the same bucket become two separate placemarks at the same
    // position.
    for (const auto* marks : {&limitMarks, &warningMarks}) {
        for (const auto& item : *marks) {
            const KmlExportError& mark = item.second;
            addPoint(mark.name, "#errorPlacemark", mark.latitude, mark.longitude, mark.altitude,
                     [&](QDomElement& extended) {
                         for (const auto& entry : mark.entries)
                             addEntry(extended, entry.first, entry.second);
                     });
        }
    }

    // The path placemark comes after all points and carries its own inline style instead of a
    // styleUrl.
    QDomElement path = xml.xmlCreateElement(document, root, QStringLiteral("Placemark"));
    QDomElement style = xml.xmlCreateElement(document, path, QStringLiteral("Style"));
    QDomElement line = xml.xmlCreateElement(document, style, QStringLiteral("LineStyle"));
    addData(document, line, QStringLiteral("color"), alphaColour(options.lineColor, options.lineAlpha));
    addData(document, line, QStringLiteral("width"), std::to_string(options.lineWidth));
    QDomElement polygon = xml.xmlCreateElement(document, style, QStringLiteral("PolyStyle"));
    addData(document, polygon, QStringLiteral("color"), alphaColour(options.polygonColor, options.polygonAlpha));
    QDomElement lineString = xml.xmlCreateElement(document, path, QStringLiteral("LineString"));
    // With extrude set to 1, walls are drawn from the line down to the ground and filled with the
    // PolyStyle colour.
    addData(document, lineString, QStringLiteral("extrude"), options.polygonOn ? "1" : "0");
    // One altitude mode for the whole line: in the air when any position
    // has an altitude (positions without one are then left out), else on
    // the ground.
    bool pathHasAltitude = false;
    // Example: if only one bucket has both a position and an altitude, the whole line is absolute
    // and every bucket without an altitude is skipped.
    for (const auto& bucket : pathBuckets)
        pathHasAltitude = pathHasAltitude || (bucket.second.hasPosition() && bucket.second.hasAltitude());
    QDomElement mode = xml.xmlCreateElement(document, lineString, QStringLiteral("altitudeMode"));
    xml.xmlCreateTextElement(document, mode, QString::fromLatin1(altitudeMode(pathHasAltitude)));
    std::string points;
    for (const auto& bucket : pathBuckets) {
        const KmlExportData& at = bucket.second;
        if (!at.hasPosition() || (pathHasAltitude && !at.hasAltitude()))
            continue;
        points += coordinates(at.longitude, at.latitude, pathHasAltitude ? at.altitude : 0.0);
        // The coordinate tuples are separated by whitespace, one per line.
        points += '\n';
    }
    QDomElement coords = xml.xmlCreateElement(document, lineString, QStringLiteral("coordinates"));
    xml.xmlCreateTextElement(document, coords, QString::fromStdString(points));

    // The result of xmlWriteFile is the result of exportFile, and through it of exportData.
    return xml.xmlWriteFile(document, exportFilePath(options.exportDir, options.exportFile));
}

} // namespace QARN
