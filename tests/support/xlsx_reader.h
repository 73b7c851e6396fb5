// Reads an .xlsx file back for tests: the first sheet's name, its cells with
// their texts and the look their style gives them, and the columns. Unzips
// with the unzip program. Texts are decoded as a spreadsheet application
// shows them: "_x0041_" is "A".
#pragma once

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QString>
#include <QXmlStreamReader>

namespace tovali::test {

// Filled in two steps: the style fields when the c element is met, and Text and Number when its v
// or inline t follows.
struct XlsxCell {
    std::string Text;  // a string's text or a number as written
    // True when the cell has no type or type "n". Shared, inline and other typed cells leave it
    // false.
    bool Number = false;
    std::string FillRgb;    // "FFCCCCFF" for a solid fill, empty for none
    std::string TopBorder;  // "medium", empty for none
    std::string FontName;
    std::string FontSize;
    int NumberFormatId = 0;
};

struct XlsxColumn {
    // Both come from the col element; Style is 0 when it has none.
    int Min = 0;  // 1-based
    int Max = 0;
    std::string Width;
    int Style = 0;
};

struct XlsxSheet {
    std::string Name;
    std::map<std::string, XlsxCell> Cells;
    std::vector<XlsxColumn> Columns;
    // The raw sheet XML is kept for checks the parsed fields do not cover.
    std::string SheetXml;
};

// Only standard output is read and errors go to /dev/null, so a missing file, entry or program
// gives empty text. Output is read in 64 KiB chunks until fread returns 0.
inline std::string UnzipEntry(const std::string& file, const std::string& entry)
{
    const std::string command = "unzip -p '" + file + "' '" + entry + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

namespace xlsx_detail {

// "_x" with four hexadecimal digits and "_" stands for the character of that
// code.
inline std::string DecodeEscapes(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs seven bytes: '_', 'x', four hex digits and '_'. Anything else, such as
        // "_x00G1_", is copied one byte at a time.
        bool escape = i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && text[i + 6] == '_';
        for (std::size_t d = i + 2; escape && d < i + 6; ++d)
            escape = std::isxdigit(static_cast<unsigned char>(text[d]));
        if (!escape) {
            out += text[i];
            continue;
        }
        // "_x0041_" gives code 0x41, written out in UTF-8 as "A". Adding 6, plus the loop's
        // increment, skips all seven bytes.
        const char32_t code = static_cast<char32_t>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
        out += QString::fromUcs4(&code, 1).toStdString();
        i += 6;
    }
    return out;
}

// Gives empty text when the attribute is absent.
inline std::string Attr(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name)).toString().toStdString();
}

struct Style {
    int Font = 0;
    int Fill = 0;
    int Border = 0;
    int NumberFormat = 0;
};

// Each list keeps file order, so the ids in an xf index them directly.
struct Styles {
    std::vector<std::pair<std::string, std::string>> Fonts;  // name, size
    std::vector<std::string> Fills;
    std::vector<std::string> TopBorders;
    std::vector<Style> Xfs;
};

// section is the innermost open list element. A font, fill or border start appends an empty entry,
// and nested name, sz, fgColor or top fill the last one. xf elements count only under cellXfs, so
// cellStyleXfs entries stay out of Xfs. A fill without fgColor stays empty.
inline Styles ReadStyles(const std::string& text)
{
    Styles styles;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    std::string section;
    while (!xml.atEnd()) {
        xml.readNext();
        const std::string name = xml.name().toString().toStdString();
        if (xml.isStartElement()) {
            if (name == "fonts" || name == "fills" || name == "borders" || name == "cellXfs" || name == "cellStyleXfs")
                section = name;
            else if (section == "fonts" && name == "font")
                styles.Fonts.emplace_back();
            else if (section == "fonts" && name == "name")
                styles.Fonts.back().first = Attr(xml, "val");
            else if (section == "fonts" && name == "sz")
                styles.Fonts.back().second = Attr(xml, "val");
            else if (section == "fills" && name == "fill")
                styles.Fills.emplace_back();
            else if (section == "fills" && name == "fgColor")
                styles.Fills.back() = Attr(xml, "rgb");
            else if (section == "borders" && name == "border")
                styles.TopBorders.emplace_back();
            else if (section == "borders" && name == "top")
                styles.TopBorders.back() = Attr(xml, "style");
            else if (section == "cellXfs" && name == "xf") {
                // std::stoi throws on an empty attribute, so every cellXfs xf needs all four ids.
                styles.Xfs.push_back({std::stoi(Attr(xml, "fontId")), std::stoi(Attr(xml, "fillId")),
                                      std::stoi(Attr(xml, "borderId")), std::stoi(Attr(xml, "numFmtId"))});
            }
        } else if (xml.isEndElement()) {
            // Leaving the list ends the section, so same-named elements elsewhere are ignored.
            if (name == section) section.clear();
        }
    }
    return styles;
}

inline std::vector<std::string> ReadSharedStrings(const std::string& text)
{
    std::vector<std::string> strings;
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    while (!xml.atEnd()) {
        xml.readNext();
        // Each si starts one entry and each t inside it is appended, so rich-text runs join, and
        // the vector index matches the shared-string index.
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) strings.emplace_back();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            strings.back() += DecodeEscapes(xml.readElementText().toStdString());
    }
    return strings;
}

}  // namespace xlsx_detail

inline XlsxSheet ReadXlsx(const std::string& file)
{
    using namespace xlsx_detail;
    XlsxSheet sheet;
    {
        QXmlStreamReader xml(QByteArray::fromStdString(UnzipEntry(file, "xl/workbook.xml")));
        // Stops at the first sheet element for the name, but cells are read only from sheet1.xml.
        while (!xml.atEnd() && sheet.Name.empty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) sheet.Name = Attr(xml, "name");
        }
    }
    // Styles and shared strings are read first so that each cell can be resolved as it is met.
    const Styles styles = ReadStyles(UnzipEntry(file, "xl/styles.xml"));
    const std::vector<std::string> strings = ReadSharedStrings(UnzipEntry(file, "xl/sharedStrings.xml"));
    sheet.SheetXml = UnzipEntry(file, "xl/worksheets/sheet1.xml");
    QXmlStreamReader xml(QByteArray::fromStdString(sheet.SheetXml));
    // These carry from a c element to its child v or t.
    std::string address;
    std::string type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("col")) {
            const std::string style = Attr(xml, "style");
            sheet.Columns.push_back({std::stoi(Attr(xml, "min")), std::stoi(Attr(xml, "max")), Attr(xml, "width"),
                                     style.empty() ? 0 : std::stoi(style)});
        } else if (xml.name() == QLatin1String("c")) {
            address = Attr(xml, "r");
            type = Attr(xml, "t");
            XlsxCell& cell = sheet.Cells[address];
            const std::string s = Attr(xml, "s");
            // An absent s means xf 0. at throws when an id lies beyond its list.
            const Style style = styles.Xfs.at(s.empty() ? 0 : std::size_t(std::stoi(s)));
            cell.FontName = styles.Fonts.at(std::size_t(style.Font)).first;
            cell.FontSize = styles.Fonts.at(std::size_t(style.Font)).second;
            cell.FillRgb = styles.Fills.at(std::size_t(style.Fill));
            cell.TopBorder = styles.TopBorders.at(std::size_t(style.Border));
            cell.NumberFormatId = style.NumberFormat;
        } else if (xml.name() == QLatin1String("v")) {
            const std::string value = xml.readElementText().toStdString();
            XlsxCell& cell = sheet.Cells[address];
            cell.Number = type.empty() || type == "n";
            // Type "s" looks the value up as a shared-string index. Other types keep the raw value
            // text.
            cell.Text = type == "s" ? strings.at(std::size_t(std::stoi(value))) : value;
        } else if (xml.name() == QLatin1String("t") && type == "inlineStr") {
            sheet.Cells[address].Text = DecodeEscapes(xml.readElementText().toStdString());
        }
    }
    return sheet;
}

}  // namespace tovali::test
