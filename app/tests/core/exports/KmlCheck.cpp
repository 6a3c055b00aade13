/*
 * Parses a KML file with Qt's DOM parser after checking it opens with the UTF-8 XML declaration,
 * then walks every element from the root down. Each element must be in the KML 2.2 namespace, its
 * text must match the pattern textRules holds for it, coordinates are split into tuples and
 * range-checked, and its child elements must appear in childOrder's list for it in non-decreasing
 * schema rank. Faults are gathered as text and the walk goes on after each one.
 */
#include "KmlCheck.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>

#include <map>

namespace kmlcheck {

namespace {

const char* const kNamespace = "http://www.opengis.net/kml/2.2";

// Children allowed per element in schema order (from the KML 2.2 schema's
// sequences, for the elements an export can hold).
const std::map<QString, std::vector<QString>>& childOrder()
{
    // Built once, on first call; Document and Placemark take the shared feature elements first and
    // append their own after them.
    static const std::map<QString, std::vector<QString>> order = [] {
        const std::vector<QString> feature = {"name", "visibility", "open", "address", "phoneNumber", "Snippet",
                                              "description", "LookAt", "Camera", "TimeStamp", "TimeSpan", "styleUrl",
                                              "Style", "StyleMap", "Region", "ExtendedData"};
        std::vector<QString> document = feature;
        document.insert(document.end(), {"Schema", "Placemark", "Folder", "Document"});
        std::vector<QString> placemark = feature;
        placemark.insert(placemark.end(), {"Point", "LineString", "LinearRing", "Polygon", "MultiGeometry"});
        return std::map<QString, std::vector<QString>>{
            {"kml", {"NetworkLinkControl", "Document", "Folder", "Placemark"}},
            {"Document", document},
            {"Placemark", placemark},
            {"Style", {"IconStyle", "LabelStyle", "LineStyle", "PolyStyle", "BalloonStyle", "ListStyle"}},
            {"IconStyle", {"color", "colorMode", "scale", "heading", "Icon", "hotSpot"}},
            {"LabelStyle", {"color", "colorMode", "scale"}},
            {"LineStyle", {"color", "colorMode", "width"}},
            {"PolyStyle", {"color", "colorMode", "fill", "outline"}},
            {"ExtendedData", {"Data", "SchemaData"}},
            {"Data", {"displayName", "value"}},
            {"Point", {"extrude", "altitudeMode", "coordinates"}},
            {"LineString", {"extrude", "tessellate", "altitudeMode", "coordinates"}},
        };
    }();
    return order;
}

// Elements of simple content and the pattern of their text.
const std::map<QString, QRegularExpression>& textRules()
{
    // Anchored at both ends so the whole text must match: color takes exactly eight hex digits,
    // width an optionally signed decimal.
    static const std::map<QString, QRegularExpression> rules = {
        {"color", QRegularExpression("^[0-9a-fA-F]{8}$")},
        {"width", QRegularExpression("^-?[0-9]+(\\.[0-9]+)?$")},
        {"extrude", QRegularExpression("^[01]$")},
        {"altitudeMode", QRegularExpression("^(clampToGround|relativeToGround|absolute)$")},
        {"styleUrl", QRegularExpression("^#.+$")},
    };
    return rules;
}

void checkCoordinates(const QString& text, const QString& where, std::vector<std::string>& faults)
{
    // Split on runs of whitespace with empties dropped, so newlines and extra spaces pass; empty
    // text gives no tuple and no fault.
    const QStringList tuples = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (const QString& tuple : tuples) {
        const QStringList parts = tuple.split(',');
        // A tuple is lon,lat or lon,lat,alt: '7.5,47.3' and '7.5,47.3,420' pass, '7.5' and '200,0'
        // fail; altitude must only parse.
        bool ok = parts.size() == 2 || parts.size() == 3;
        double lon = 0.0, lat = 0.0;
        if (ok) {
            // c starts true so a two-part tuple isn't failed for lacking an altitude.
            bool a = false, b = false, c = true;
            lon = parts[0].toDouble(&a);
            lat = parts[1].toDouble(&b);
            if (parts.size() == 3)
                parts[2].toDouble(&c);
            ok = a && b && c && lon >= -180.0 && lon <= 180.0 && lat >= -90.0 && lat <= 90.0;
        }
        if (!ok)
            faults.push_back((where + ": bad coordinate tuple '" + tuple + "'").toStdString());
    }
}

void checkElement(const QDomElement& element, std::vector<std::string>& faults)
{
    const QString name = element.tagName();
    // Faults name the parent too, e.g. Placemark/name; the root's parent is the document node,
    // whose toElement is null with an empty tag, so it reads /kml.
    const QString where = element.parentNode().toElement().tagName() + "/" + name;
    if (element.namespaceURI() != QLatin1String(kNamespace))
        faults.push_back((where + ": not in the KML namespace").toStdString());

    auto rule = textRules().find(name);
    if (rule != textRules().end() && !rule->second.match(element.text()).hasMatch())
        faults.push_back((where + ": bad text '" + element.text() + "'").toStdString());
    if (name == QLatin1String("coordinates"))
        checkCoordinates(element.text(), where, faults);

    // An element without an entry in childOrder may hold no child elements: each is a fault and is
    // not descended into.
    auto order = childOrder().find(name);
    // Schema position of the previous child; -1 lets any first child pass.
    int rank = -1;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (order == childOrder().end()) {
            faults.push_back((where + ": unexpected child " + child.tagName()).toStdString());
            continue;
        }
        const auto& allowed = order->second;
        auto at = std::find(allowed.begin(), allowed.end(), child.tagName());
        // A child not allowed here is reported and not descended into.
        if (at == allowed.end()) {
            faults.push_back((where + ": " + child.tagName() + " not allowed here").toStdString());
            continue;
        }
        const int childRank = static_cast<int>(at - allowed.begin());
        // Only the repeatable features, styles and data may come twice.
        const bool repeatable = child.tagName() == QLatin1String("Placemark") || child.tagName() == QLatin1String("Style")
                                || child.tagName() == QLatin1String("Data");
        // A rank lower than the previous child's is out of order, and an equal rank only passes
        // for repeatable tags. In Placemark, name (0), Point (16), styleUrl (11) faults on
        // styleUrl, while two Placemarks in a row under Document pass.
        if (childRank < rank || (childRank == rank && !repeatable))
            faults.push_back((where + ": " + child.tagName() + " out of schema order").toStdString());
        // rank follows even a misplaced child, so later siblings are compared with it.
        rank = childRank;
        checkElement(child, faults);
    }
}

} // namespace

std::vector<std::string> schemaFaults(const QString& path)
{
    std::vector<std::string> faults;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {"cannot open " + path.toStdString()};
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
        faults.push_back("no UTF-8 XML declaration");
    QDomDocument document;
    QString error;
    int line = 0;
    // True turns namespace processing on, which namespaceURI in checkElement needs; a parse
    // failure returns only that fault, dropping a declaration fault found above.
    if (!document.setContent(bytes, true, &error, &line))
        return {"not well-formed XML: " + error.toStdString() + " at line " + std::to_string(line)};
    const QDomElement root = document.documentElement();
    // A wrong root is reported but still walked.
    if (root.tagName() != QLatin1String("kml"))
        faults.push_back("root is not kml");
    checkElement(root, faults);
    return faults;
}

} // namespace kmlcheck
