// Serves the fake note service over HTTPS until killed, for tests that run Tempril as a separate process.
// Usage: tempril_fake_service_main <folder> [--demo]
// The folder holds the CA and server certificate (ca.pem, server.pem, server.key); they are made there when
// missing. Prints key=value lines: url (the note-store URL on 127.0.0.1), proxy, ca, token, expiredToken,
// userId, username, noteGuid; then a line "ready". With --demo it serves the demo data instead (DemoData::Serve).
#include <csignal>
#include <filesystem>
#include <iostream>

#include <unistd.h>

#include "DemoData.h"
#include "FakeData.h"
#include "FakeNoteService.h"
#include "FakeTls.h"

int main(int argc, char** argv)
{
    const bool demo = argc == 3 && std::string(argv[2]) == "--demo";
    if (argc != 2 && !demo) {
        std::cerr << "Usage: " << argv[0] << " <certificate folder> [--demo]\n";
        return 2;
    }
    try {
        const std::string dir = argv[1];
        std::filesystem::create_directories(dir);
        FakeTls::Paths tls = FakeTls::PathsIn(dir);
        if (!std::filesystem::exists(tls.CaFile) || !std::filesystem::exists(tls.KeyFile)) {
            tls = FakeTls::MakeCertificates(dir);
        }
        FakeNoteService service;
        if (demo)
            DemoData::Serve(service, tls);
        const FakeData::Seeded seeded = FakeData::Seed(service);
        service.StartTls(tls);
        std::cout << "url=" << service.NoteStoreUrl() << "\nproxy=" << service.ProxyUrl() << "\nca=" << tls.CaFile
                  << "\ntoken=" << seeded.Token << "\nexpiredToken=" << seeded.ExpiredToken
                  << "\nuserId=" << seeded.UserId << "\nusername=" << seeded.Username
                  << "\nnoteGuid=" << seeded.NoteGuid << "\nready" << std::endl;
        for (;;) {
            ::pause();
        }
    } catch (const std::exception& e) {
        std::cerr << "Fake note service failed: " << e.what() << '\n';
        return 1;
    }
}
