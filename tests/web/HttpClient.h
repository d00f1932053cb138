#pragma once

// A small HTTP client for the web program's tests, on Boost.Beast: one connection per request,
// every step under a deadline; and a raw connection that sends bytes as a hostile client would.

#include <QByteArray>
#include <QUrl>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace tesmira::testing::http {

namespace beast = boost::beast;

using Headers = std::multimap<std::string, std::string>;
using Params = std::multimap<std::string, std::string>;

struct Response {
    int status = 0;
    std::string body;
    Headers headers;
    std::string get_header_value(const std::string& name) const {
        for (const auto& [key, value] : headers)
            if (beast::iequals(key, name)) return value;
        return {};
    }
};
// Empty when no answer came.
using Result = std::optional<Response>;

inline std::string formBody(const Params& params) {
    std::string body;
    for (const auto& [name, value] : params) {
        if (!body.empty()) body += '&';
        body += QUrl::toPercentEncoding(QString::fromStdString(name)).toStdString() + '=' +
                QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
    }
    return body;
}

// A connection to the loopback server; each operation waits at most the deadline.
class RawConnection {
  public:
    RawConnection(int port, std::chrono::milliseconds deadline = std::chrono::seconds(30))
        : stream_(io_), deadline_(deadline) {
        stream_.expires_after(deadline_);
        stream_.async_connect(
            boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), std::uint16_t(port)),
            [this](beast::error_code ec) { error_ = ec; });
        run();
    }
    bool connected() const { return !error_ && stream_.socket().is_open(); }
    // False when the server closed or reset the connection.
    bool send(const std::string& bytes) {
        if (!connected()) return false;
        stream_.expires_after(deadline_);
        boost::asio::async_write(stream_, boost::asio::buffer(bytes),
                                 [this](beast::error_code ec, size_t) { error_ = ec; });
        run();
        return !error_;
    }
    // The answer to what was sent; empty when none came before the deadline or the end.
    Result response() {
        beast::http::response_parser<beast::http::string_body> parser;
        parser.body_limit(256 * 1024 * 1024);
        stream_.expires_after(deadline_);
        beast::http::async_read(stream_, buffer_, parser,
                                [this](beast::error_code ec, size_t) { error_ = ec; });
        run();
        if (error_) return std::nullopt;
        Response r;
        r.status = int(parser.get().result_int());
        r.body = parser.get().body();
        for (const auto& field : parser.get())
            r.headers.emplace(std::string(field.name_string()), std::string(field.value()));
        return r;
    }
    // Whether the server ends the connection within the wait (anything it sends is read first).
    bool closedWithin(std::chrono::milliseconds wait) {
        stream_.expires_after(wait);
        char scratch[4096];
        for (;;) {
            beast::error_code ec;
            stream_.async_read_some(boost::asio::buffer(scratch),
                                    [&ec](beast::error_code e, size_t) { ec = e; });
            run();
            if (ec) return ec != beast::error::timeout;
        }
    }

  private:
    void run() {
        io_.restart();
        io_.run();
    }
    boost::asio::io_context io_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::chrono::milliseconds deadline_;
    beast::error_code error_;
};

class Client {
  public:
    Client(const std::string& host, int port) : port_(port) { (void)host; }
    void set_read_timeout(int seconds, int) { deadline_ = std::chrono::seconds(seconds); }

    Result Get(const std::string& path, const Headers& headers = {}) const {
        return send("GET", path, headers, {}, {});
    }
    Result Post(const std::string& path, const Headers& headers, const Params& params) const {
        return send("POST", path, headers, formBody(params), "application/x-www-form-urlencoded");
    }
    Result Post(const std::string& path, const Params& params) const { return Post(path, Headers{}, params); }
    Result Post(const std::string& path, const std::string& body, const std::string& contentType) const {
        return send("POST", path, {}, body, contentType);
    }

  private:
    Result send(const char* method, const std::string& path, const Headers& headers, const std::string& body,
                const std::string& contentType) const {
        beast::http::request<beast::http::string_body> req{beast::http::string_to_verb(method), path, 11};
        req.set(beast::http::field::host, "127.0.0.1:" + std::to_string(port_));
        req.set(beast::http::field::connection, "close");
        for (const auto& [name, value] : headers)
            req.insert(name, value);
        if (!contentType.empty()) req.set(beast::http::field::content_type, contentType);
        if (req.method() == beast::http::verb::post) req.body() = body;
        req.prepare_payload();
        std::string bytes;
        {
            std::ostringstream out;
            out << req;
            bytes = out.str();
        }
        RawConnection c(port_, deadline_);
        if (!c.send(bytes)) return std::nullopt;
        return c.response();
    }
    int port_;
    std::chrono::milliseconds deadline_{std::chrono::seconds(30)};
};

} // namespace tesmira::testing::http
