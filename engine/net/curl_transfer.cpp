/*
 * Runs one HTTP request as a libcurl easy handle and turns its end into a single outcome. The
 * constructor translates the request into options; while the transfer runs, libcurl calls back
 * into the object with header lines and body bytes, which pile up in members. Finish then sorts
 * the result code into an error, a time-out or a response, and DeliverOutcome hands it to the
 * callback. The handle keeps raw pointers into the object, so the object must stay at its address
 * until the handle is cleaned up.
 */
#include "engine/net/curl_transfer.h"

#include <algorithm>
#include <cstring>

namespace engine::net {

namespace {
// Text made only of blanks gives an empty string, since the second loop stops at b.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}
}  // namespace

CurlTransfer::CurlTransfer(std::shared_ptr<HttpRequest> request, const TransferSettings& settings,
                           std::optional<CachedResponse> cached, Deliver deliver)
    : request_(std::move(request)),
      deliver_(std::move(deliver)),
      cached_(std::move(cached)),
      uri_(request_->Uri()),
      method_(request_->Method()),
      maxBodyBytes_(settings.maxBodyBytes) {
  // On failure the handle stays null and Setup is skipped; the destructor's null checks allow for
  // that.
  easy_ = curl_easy_init();
  if (!easy_) {
    setupError_ = "libcurl could not create a transfer";
    return;
  }
  Setup(*request_, settings);
}

CurlTransfer::~CurlTransfer() {
  // The handle goes first because it still refers to the mime data and the header list, which
  // libcurl does not copy.
  if (easy_) curl_easy_cleanup(easy_);
  if (mime_) curl_mime_free(mime_);
  if (headerLines_) curl_slist_free_all(headerLines_);
}

// Used before adding a default header, so that one set by the caller wins and is not sent twice.
bool CurlTransfer::HasHeader(const HttpRequest& request, const char* name) const {
  for (const auto& [k, v] : request.Headers())
    if (HeaderNameEquals(k, name)) return true;
  return false;
}

void CurlTransfer::AddHeaderLine(const std::string& name, const std::string& value) {
  // "Name;" is libcurl's way of sending a header with an empty value.
  const std::string line = value.empty() ? name + ";" : name + ": " + value;
  headerLines_ = curl_slist_append(headerLines_, line.c_str());
}

void CurlTransfer::Setup(const HttpRequest& request, const TransferSettings& settings) {
  CURL* e = easy_;
  curl_easy_setopt(e, CURLOPT_URL, uri_.c_str());
  // Lets code that holds just the easy handle get back to this object.
  curl_easy_setopt(e, CURLOPT_PRIVATE, this);
  // Stops libcurl from using signals for time-outs, which do not mix with threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  // Negative durations are raised to 0. libcurl reads 0 here as its built-in connect time-out, and
  // 0 for the total below as no limit.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max<long>(0, static_cast<long>(request.ConnectTimeout().count())));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max<long>(0, static_cast<long>(request.Timeout().count())));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings.caBundle.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirect targets are restricted separately, so a Location naming another scheme, such as file,
  // ends in an error.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // With no redirects allowed, following is switched off and a 3xx answer arrives as an ordinary
  // response; a limit of 0 with following on would make it an error.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, settings.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings.maxRedirects);
  curl_easy_setopt(e, CURLOPT_USERAGENT, settings.userAgent.c_str());
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  // Can refuse a response early by its declared length; OnBody counts the bytes that really
  // arrive.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes_));

  for (const auto& [name, value] : request.Headers()) AddHeaderLine(name, value);

  const bool bodyMethod = method_ != HttpMethod::Get && method_ != HttpMethod::Head;
  bool hasBody = false;
  // Raw data takes precedence over form fields. It counts as a body even when empty, so its
  // Content-Type is still sent.
  if (bodyMethod && request.RawData()) {
    requestBody_ = *request.RawData();
    hasBody = true;
    if (!HasHeader(request, "Content-Type")) AddHeaderLine("Content-Type", "application/octet-stream");
  } else if (bodyMethod && !request.Fields().empty()) {
    if (request.UsesMultipart()) {
      // No Content-Type is added for multipart, because libcurl writes it itself with the boundary
      // it generated. curl_mime_data copies each value.
      mime_ = curl_mime_init(e);
      for (const auto& [name, value] : request.Fields()) {
        curl_mimepart* part = curl_mime_addpart(mime_);
        curl_mime_name(part, name.c_str());
        curl_mime_data(part, value.data(), value.size());
      }
    } else {
      requestBody_ = EncodeForm(request.Fields());
      hasBody = true;
      if (!HasHeader(request, "Content-Type"))
        AddHeaderLine("Content-Type", "application/x-www-form-urlencoded");
    }
  }

  switch (method_) {
    case HttpMethod::Get: curl_easy_setopt(e, CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::Head: curl_easy_setopt(e, CURLOPT_NOBODY, 1L); break;
    default:
      // Changes just the verb in the request line; the options below decide whether a body goes
      // with it.
      if (method_ != HttpMethod::Post) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, HttpMethodName(method_));
      if (mime_) {
        curl_easy_setopt(e, CURLOPT_MIMEPOST, mime_);
      } else if (hasBody || method_ == HttpMethod::Post) {
        // The explicit size lets bodies contain zero bytes. CURLOPT_POSTFIELDS stores the pointer
        // without copying, so requestBody_ must not change until the transfer ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, requestBody_.c_str());
      }
      break;
  }
  // No "Expect: 100-continue" round trip: our bodies are small and the servers answer at once.
  if (!HasHeader(request, "Expect")) headerLines_ = curl_slist_append(headerLines_, "Expect:");

  if (method_ == HttpMethod::Get && cached_) {
    // revalidating_ records that a validator was added here. If the caller supplied the
    // conditional headers instead, a 304 is passed on without the cached body.
    if (!cached_->etag.empty() && !HasHeader(request, "If-None-Match")) {
      AddHeaderLine("If-None-Match", cached_->etag);
      revalidating_ = true;
    }
    if (!cached_->lastModified.empty() && !HasHeader(request, "If-Modified-Since")) {
      AddHeaderLine("If-Modified-Since", cached_->lastModified);
      revalidating_ = true;
    }
  }
  // Set last: the list's head exists only once the first line has been appended.
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerLines_);
}

size_t CurlTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  const size_t n = size * count;
  // The limit is inclusive. With a limit of 10 and 8 bytes held, 2 more fit, while 3 more stop the
  // transfer before they are appended.
  if (t->body_.size() + n > t->maxBodyBytes_) {
    t->tooLarge_ = true;
    return 0;  // makes libcurl stop with a write error
  }
  t->body_.append(data, n);
  return n;
}

size_t CurlTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  const size_t n = size * count;
  std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line (after a redirect or an interim answer): start over.
    t->headers_.clear();
    t->reasonPhrase_.clear();
    // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 enclose the code, and the rest is the
    // phrase. Without a second space the phrase stays empty.
    const size_t codeStart = line.find(' ');
    if (codeStart != std::string_view::npos) {
      const size_t reasonStart = line.find(' ', codeStart + 1);
      if (reasonStart != std::string_view::npos) t->reasonPhrase_ = Trim(line.substr(reasonStart + 1));
    }
    return n;
  }
  // Splits at the first colon, so values may contain more. The blank line that ends the headers
  // has none and is skipped. Repeated headers are kept as separate entries in order of arrival.
  const size_t colon = line.find(':');
  if (colon != std::string_view::npos)
    t->headers_.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  return n;
}

TransferOutcome CurlTransfer::AbortedOutcome(const std::string& why) {
  TransferOutcome o;
  o.state = RequestState::Aborted;
  o.exception = RequestException{"Request aborted", why};
  return o;
}

// Moves the collected headers, phrase and body into the outcome, so it is meant to run once per
// transfer.
TransferOutcome CurlTransfer::Finish(CURLcode code) {
  TransferOutcome o;
  const std::string trace = "libcurl error " + std::to_string(static_cast<int>(code)) + " (" +
                            curl_easy_strerror(code) + ")";
  // The error buffer holds the more specific text when libcurl filled it in; the generic
  // description of the code is the fallback.
  const std::string message = errorBuffer_[0] ? std::string(errorBuffer_) : curl_easy_strerror(code);
  // Tested before the general error branch, because stopping in OnBody reaches us as a plain write
  // error that would hide the real cause.
  if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
    o.state = RequestState::Error;
    o.exception = RequestException{
        "Response body larger than the limit of " + std::to_string(maxBodyBytes_) + " bytes", trace};
    return o;
  }
  if (code == CURLE_OPERATION_TIMEDOUT) {
    // libcurl reports both time-outs with one code; a connection that was never made
    // (connect time still zero) is the connection time-out.
    curl_off_t connectTime = 0;
    curl_easy_getinfo(easy_, CURLINFO_CONNECT_TIME_T, &connectTime);
    o.state = connectTime == 0 ? RequestState::ConnectionTimedOut : RequestState::TimedOut;
    o.exception = RequestException{message, trace};
    return o;
  }
  // An HTTP status such as 404 or 500 is not an error here: the transfer itself worked, so it ends
  // as Finished.
  if (code != CURLE_OK) {
    o.state = RequestState::Error;
    o.exception = RequestException{message, trace};
    return o;
  }
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  HttpResponse r;
  r.statusCode = static_cast<int>(status);
  r.reasonPhrase = std::move(reasonPhrase_);
  r.headers = std::move(headers_);
  r.body = std::move(body_);
  // A 304 has no body, so the cached one is put in. The status stays 304 and the headers are those
  // of the new answer; callers recognise the case by fromCache.
  if (r.statusCode == 304 && revalidating_ && cached_) {
    r.body = cached_->response.body;
    r.fromCache = true;
  }
  o.state = RequestState::Finished;
  o.response = std::move(r);
  return o;
}

void CurlTransfer::DeliverOutcome(TransferOutcome outcome) {
  if (deliver_) deliver_(std::move(outcome));
  // Clearing the callback releases what it captured and makes a later call do nothing.
  deliver_ = {};
}

}  // namespace engine::net
