#pragma once

// Where the display keeps its pairing with a POS terminal. The pairing store of the link layer
// implements it and is registered under this type, so that the token holder can forget the pairing
// together with the login without depending on the layer above.
class PairingStore {
public:
    virtual ~PairingStore() = default;
    virtual void clear() = 0;
};
