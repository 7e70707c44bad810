// Writes one file per message kind (both directions) into the folder given: the seeds of
// fuzz_messages, so the fuzzer starts from every kind of message rather than from nothing, the
// network's discovery query and answer among them.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "net/codec.h"
#include "net/address.h"
#include "net/discovery.h"
#include "tests/net/message_samples.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: message_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    int written = 0;
    const auto write = [&](const std::vector<uint8_t>& bytes, const char* side, uint8_t type) {
        std::ofstream out(folder + "/" + side + "-" + std::to_string(type), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        written += out.good() ? 1 : 0;
    };
    std::vector<uint8_t> bytes;
    for (const net::ClientMessage& m : net::clientSamples())
        if (net::encodeClientMessage(m, bytes)) write(bytes, "guest", net::typeOf(m));
    for (const net::ServerMessage& m : net::serverSamples())
        if (net::encodeServerMessage(m, bytes)) write(bytes, "server", net::typeOf(m));
    write(net::encodeDiscoveryQuery({0x12345678u}), "discovery", 1);
    net::LanAnnouncement announcement;
    announcement.joinPort = net::kDefaultPort;
    announcement.worldName = "World 1";
    announcement.hostName = "alice";
    announcement.players = 2;
    announcement.maxPlayers = 16;
    announcement.password = true;
    write(net::encodeDiscoveryAnswer({0x12345678u, announcement}), "discovery", 2);
    std::printf("%d seeds in %s\n", written, folder.c_str());
    return written > 0 ? 0 : 1;
}
