// The symbols of one input file with the lines they occur on, and the storage blocks they take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::xref {

// Line numbers run past 65535 in long files, so they are kept wider than a 16-bit word.
using LineNumber = std::int64_t;

enum class Storage { taken, too_large, exhausted };

struct StorageResult {
    Storage outcome = Storage::taken;
    int request = 0; // the size asked for when it failed
    bool ok() const { return outcome == Storage::taken; }
};

// The accounting of the symbol storage: every tree node, name and reference is a request served
// from blocks of 512 bytes, whose first 2 bytes link each block to the one before it. A request
// that does not fit in the rest of the current block starts a new one; the rest is lost.
class BlockStore {
public:
    static constexpr int block_size = 512;
    static constexpr int block_room = block_size - 2;
    // 16 MiB of blocks: a file of a million lines with four symbols on every line still fits,
    // and the memory a run takes stays bounded whatever the input.
    static constexpr std::size_t default_block_limit = 32768;

    explicit BlockStore(std::size_t block_limit = default_block_limit) : block_limit_(block_limit) {}

    StorageResult take(int size);
    // Gives every block back, as when the next input file starts.
    void release_all();

    std::size_t blocks() const { return blocks_; }
    int room_left() const { return blocks_ == 0 ? 0 : block_room - used_; }

private:
    std::size_t block_limit_;
    std::size_t blocks_ = 0;
    int used_ = 0; // bytes taken from the current block
};

// Storage requests of the symbol records: a tree node, a reference, a name with its end byte.
constexpr int node_request = 10;
constexpr int reference_request = 4;
constexpr int name_request(std::size_t length) { return static_cast<int>(length) + 1; }

// The symbols in byte order of their names, each with its line numbers in order of occurrence.
// A new symbol takes a node, its name and its first reference from the store; a symbol met
// again takes one more reference.
class SymbolTable {
public:
    explicit SymbolTable(std::size_t block_limit = BlockStore::default_block_limit) : store_(block_limit) {}

    // On a failed request the symbol table stays as it was.
    StorageResult add(std::string_view name, LineNumber line);
    void clear();

    std::size_t size() const { return symbols_.size(); }
    const BlockStore& store() const { return store_; }
    const std::vector<LineNumber>* references(std::string_view name) const;

    // Visits the symbols in ascending byte order of their names.
    void for_each(const std::function<void(const std::string&, const std::vector<LineNumber>&)>& visit) const;

private:
    BlockStore store_;
    std::map<std::string, std::vector<LineNumber>, std::less<>> symbols_;
};

} // namespace vorl::xref
