// A CIM-XML indication listener for the end-to-end suite.
//
//   cim_listener PORT DIRECTORY
//
// Listens on 127.0.0.1:PORT. Every HTTP POST that an object manager sends to
// a listener destination is answered with an empty export response, and the
// indication it carries is written to DIRECTORY as one file per indication,
// named by its arrival (000001.txt, 000002.txt, ...), written whole and then
// renamed into place, so a reader never sees half a file. Each file holds one
// line per fact, for the shell to compare:
//
//   indication CIM_InstCreation
//   source.class VLX_SambaFileShare
//   source.InstanceID Samba:docs
//   previous.class ...              (PreviousInstance, when present)
//   IndicationTime 20261213011523.123456+000   (the indication's own properties)
//
// Values are the text of the XML VALUE elements, entities undone; an array's
// elements joined by "\",\"" (an empty array gives no line). The raw
// request is kept beside it (000001.xml). The listener runs until killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The text with the five XML entities and numeric character references undone.
std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t end = text.find(';', i);
    if (end == std::string::npos) {
      out += text[i];
      continue;
    }
    const std::string entity = text.substr(i + 1, end - i - 1);
    if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "amp") out += '&';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (!entity.empty() && entity[0] == '#') {
      const long code = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X')
                            ? std::strtol(entity.c_str() + 2, nullptr, 16)
                            : std::strtol(entity.c_str() + 1, nullptr, 10);
      out += static_cast<char>(code);
    } else {
      out += text.substr(i, end - i + 1);
    }
    i = end;
  }
  return out;
}

// The value of attribute `name` in the tag that starts at `tag`.
std::string Attribute(const std::string& xml, std::size_t tag, const std::string& name) {
  const std::size_t close = xml.find('>', tag);
  const std::string needle = " " + name + "=\"";
  const std::size_t at = xml.find(needle, tag);
  if (at == std::string::npos || at > close) return std::string();
  const std::size_t start = at + needle.size();
  return xml.substr(start, xml.find('"', start) - start);
}

// The elements of an array property, from its first VALUE at `value` to
// `close`, joined by "\",\"": as wbemcli prints an array without its outer
// quotes, the way a string's value is written here.
std::string ArrayText(const std::string& xml, std::size_t value, std::size_t close) {
  std::string text;
  bool first = true;
  for (; value != std::string::npos && value < close; value = xml.find("<VALUE>", value + 1)) {
    const std::size_t start = value + 7;
    if (!first) text += "\",\"";
    first = false;
    text += Unescape(xml.substr(start, xml.find("</VALUE>", start) - start));
  }
  return text;
}

// Writes "prefix.class CLASS" and "prefix.NAME VALUE" for the first INSTANCE
// in xml and its PROPERTY elements (not those of instances nested deeper,
// which are escaped text at this level); with an empty prefix, the property
// lines carry no prefix and the class line is "indication CLASS".
void Describe(const std::string& xml, const std::string& prefix, std::string& out) {
  const std::size_t instance = xml.find("<INSTANCE ");
  if (instance == std::string::npos) return;
  const std::string className = Attribute(xml, instance, "CLASSNAME");
  out += prefix.empty() ? "indication " + className + "\n" : prefix + ".class " + className + "\n";
  for (std::size_t at = xml.find("<PROPERTY", instance); at != std::string::npos;
       at = xml.find("<PROPERTY", at + 1)) {
    const std::string name = Attribute(xml, at, "NAME");
    const std::size_t value = xml.find("<VALUE>", at);
    const std::size_t close = xml.find("</PROPERTY", at);
    if (name.empty() || value == std::string::npos || close == std::string::npos || value > close) continue;
    if (xml.compare(at, 15, "<PROPERTY.ARRAY") == 0) {
      out += (prefix.empty() ? "" : prefix + ".") + name + " " + ArrayText(xml, value, close) + "\n";
      at = close;
      continue;
    }
    // The value is escaped text, or a CDATA section holding the text as it is.
    std::size_t start = value + 7;
    std::string text;
    if (xml.compare(start, 9, "<![CDATA[") == 0) {
      start += 9;
      const std::size_t stop = xml.find("]]>", start);
      text = xml.substr(start, stop - start);
      at = stop;
    } else {
      const std::size_t stop = xml.find("</VALUE>", start);
      text = Unescape(xml.substr(start, stop - start));
      at = stop;
    }
    if (prefix.empty() && (name == "SourceInstance" || name == "PreviousInstance")) {
      Describe(text, name == "SourceInstance" ? "source" : "previous", out);
    } else {
      out += (prefix.empty() ? "" : prefix + ".") + name + " " + text + "\n";
    }
  }
}

void WriteWhole(const std::string& path, const std::string& text) {
  const std::string partial = path + ".partial";
  {
    std::ofstream file(partial, std::ios::binary);
    file << text;
  }
  std::rename(partial.c_str(), path.c_str());
}

// Reads one HTTP request (headers and a Content-Length body); false at the
// end of the connection.
bool ReadRequest(int fd, std::string& headers, std::string& body) {
  std::string data;
  char buffer[65536];
  std::size_t headerEnd;
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(got));
  }
  headers = data.substr(0, headerEnd);
  std::size_t length = 0;
  std::string lower = headers;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t field = lower.find("content-length:");
  if (field != std::string::npos) length = std::strtoul(headers.c_str() + field + 15, nullptr, 10);
  body = data.substr(headerEnd + 4);
  while (body.size() < length) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    body.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void Answer(int fd, const std::string& body) {
  const std::size_t message = body.find("<MESSAGE ");
  const std::string id = message == std::string::npos ? "1" : Attribute(body, message, "ID");
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\">"
      "<MESSAGE ID=\"" + id + "\" PROTOCOLVERSION=\"1.0\"><SIMPLEEXPRSP>"
      "<EXPMETHODRESPONSE NAME=\"ExportIndication\"><IRETURNVALUE></IRETURNVALUE>"
      "</EXPMETHODRESPONSE></SIMPLEEXPRSP></MESSAGE></CIM>\n";
  const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/xml; charset=\"utf-8\"\r\n"
                               "CIMExport: MethodResponse\r\nContent-Length: " +
                               std::to_string(xml.size()) + "\r\nConnection: close\r\n\r\n" + xml;
  std::size_t sent = 0;
  while (sent < response.size()) {
    const ssize_t wrote = write(fd, response.data() + sent, response.size() - sent);
    if (wrote <= 0) return;
    sent += static_cast<std::size_t>(wrote);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PORT DIRECTORY\n", argv[0]);
    return 2;
  }
  const int server = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(server, 16) != 0) {
    std::perror("cim_listener");
    return 1;
  }
  const std::string directory = argv[2];
  unsigned long count = 0;
  for (;;) {
    const int client = accept(server, nullptr, nullptr);
    if (client < 0) continue;
    std::string headers, body;
    while (ReadRequest(client, headers, body)) {
      Answer(client, body);
      char name[32];
      std::snprintf(name, sizeof name, "%06lu", ++count);
      std::string summary;
      Describe(body, "", summary);
      WriteWhole(directory + "/" + name + ".xml", body);
      WriteWhole(directory + "/" + name + ".txt", summary);
      break;  // one request per connection: the answer closes it
    }
    close(client);
  }
}
