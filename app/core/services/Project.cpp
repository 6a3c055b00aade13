/*
 * Saves and loads the parameter selection and the CAN properties as XML. saveProject reads the
 * selected flags straight from the profile. readProject fills the name table from a file and then
 * calls setProfileData to turn that table into the profile's flags. Reading a file or calling
 * clear therefore also changes the profile's selection.
 */
#include "Project.h"

#include "Profile.h"
#include "XmlHandler.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QString>

namespace QARN {

namespace {

const QString kRoot = QStringLiteral("QarnProject");
const QString kParameters = QStringLiteral("Parameters");
const QString kParameter = QStringLiteral("Parameter");
const QString kCanProperties = QStringLiteral("CanProperties");
const QString kProperty = QStringLiteral("Property");

} // namespace

Project& Project::instance()
{
    static Project project;
    return project;
}

void Project::resetForTests()
{
    // Move-assigns a fresh object, which is the only use of the private move assignment; the
    // profile's flags are not touched.
    instance() = Project();
}

bool Project::saveProject(const std::string& path)
{
    XmlHandler xml;
    QDomDocument document;
    QDomElement root = xml.xmlCreateElement(document, document, kRoot);
    QDomElement parameters = xml.xmlCreateElement(document, root, kParameters);

    // What is saved is the selection as the profile holds it, in profile order.
    for (auto& [deviceId, device] : Profile::instance().data().devices) {
        for (auto& [key, parameter] : device.parameters) {
            if (!parameter.selected)
                continue;
            QDomElement element = xml.xmlCreateElement(document, parameters, kParameter);
            // Each selected parameter is written under its path, the same key that readProject
            // stores and setProfileData matches against.
            xml.xmlCreateAttribute(document, element, QStringLiteral("name"), parameter.path);
        }
    }

    QDomElement properties = xml.xmlCreateElement(document, root, kCanProperties);
    for (const auto& [id, value] : mCanProperties) {
        QDomElement element = xml.xmlCreateElement(document, properties, kProperty);
        xml.xmlCreateAttribute(document, element, QStringLiteral("id"), id);
        xml.xmlCreateAttribute(document, element, QStringLiteral("value"), value);
    }

    // The main window saves on every change of the selection; a failed write
    // must be visible to it rather than pass as saved.
    return xml.xmlWriteFile(document, QString::fromStdString(path));
}

bool Project::readProject(const std::string& path)
{
    XmlReadError error;
    return readProject(path, error);
}

bool Project::readProject(const std::string& path, XmlReadError& error)
{
    // Both tables are emptied before the read. A failed read leaves them empty, while the
    // profile's flags change only on success.
    mParameters.clear();
    mCanProperties.clear();

    XmlHandler xml;
    QDomDocument document;
    if (!xml.xmlReadFile(document, QString::fromStdString(path), error))
        return false;

    const QDomElement root = document.documentElement();
    // Sections are recognised by tag name under any root, so the root's name is not checked here;
    // sections with other tags are skipped.
    for (QDomElement section = root.firstChildElement(); !section.isNull();
         section = section.nextSiblingElement()) {
        if (section.tagName() == kParameters) {
            for (QDomElement element = section.firstChildElement(kParameter); !element.isNull();
                 element = element.nextSiblingElement(kParameter)) {
                QDomNamedNodeMap attributes = element.attributes();
                // Only the key matters: emplace keeps a repeated name once, and the 0 value is
                // never read.
                mParameters.emplace(xml.xmlGetStdStringAttribute(attributes, QStringLiteral("name"), ""), 0);
            }
        }
        if (section.tagName() == kCanProperties) {
            for (QDomElement element = section.firstChildElement(kProperty); !element.isNull();
                 element = element.nextSiblingElement(kProperty)) {
                QDomNamedNodeMap attributes = element.attributes();
                const std::string id = xml.xmlGetStdStringAttribute(attributes, QStringLiteral("id"), "");
                // When an id appears more than once, the last value read wins.
                mCanProperties[id] = xml.xmlGetStdStringAttribute(attributes, QStringLiteral("value"), "");
            }
        }
    }

    setProfileData();
    return true;
}

bool Project::isProjectFile(const std::string& path)
{
    XmlHandler xml;
    QDomDocument document;
    // The root tag is checked only after the read succeeds.
    return xml.xmlReadFile(document, QString::fromStdString(path)) &&
           document.documentElement().tagName() == kRoot;
}

void Project::clear()
{
    mParameters.clear();
    mCanProperties.clear();
    // With the table empty, no path matches, so every parameter is deselected.
    setProfileData();
}

void Project::setProfileData()
{
    for (auto& [deviceId, device] : Profile::instance().data().devices) {
        for (auto& [key, parameter] : device.parameters)
            parameter.selected = mParameters.count(parameter.path.toUtf8().toStdString()) != 0;
    }
}

void Project::setCanProperties(std::map<std::string, std::string> properties)
{
    mCanProperties = std::move(properties);
}

std::map<std::string, std::string> Project::canProperties() const
{
    // Returns a copy, so callers cannot change the stored table through it.
    return mCanProperties;
}

} // namespace QARN
