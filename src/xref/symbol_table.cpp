// The symbol table of vorlxrf: byte-ordered symbols, their references, and the block accounting.
#include "symbol_table.h"

namespace vorl::xref {

// Counts block usage without handing out memory: the map and its vectors own the data, while the
// store only decides whether another record may be added. add() asks the store first and changes
// the map only when its requests are granted. clear() resets both, so each source file starts from
// zero blocks.
StorageResult BlockStore::take(int size)
{
    if (size > block_room)
        return {Storage::too_large, size};
    // With 505 bytes used, 5 remain: a node of 10 opens a new block and leaves used_ at 10, while
    // a request of exactly 5 still fits.
    if (blocks_ == 0 || size > block_room - used_) {
        if (blocks_ >= block_limit_)
            return {Storage::exhausted, size};
        ++blocks_;
        used_ = 0;
    }
    used_ += size;
    return {};
}

void BlockStore::release_all()
{
    blocks_ = 0;
    used_ = 0;
}

StorageResult SymbolTable::add(std::string_view name, LineNumber line)
{
    auto found = symbols_.find(name);
    if (found != symbols_.end()) {
        StorageResult result = store_.take(reference_request);
        if (result.ok())
            found->second.push_back(line);
        return result;
    }
    // A new node asks for its node, then its name, then its first reference.
    for (int request : {node_request, name_request(name.size()), reference_request}) {
        StorageResult result = store_.take(request);
        if (!result.ok())
            return result;
    }
    symbols_.emplace(std::string(name), std::vector<LineNumber>{line});
    return {};
}

void SymbolTable::clear()
{
    symbols_.clear();
    store_.release_all();
}

const std::vector<LineNumber>* SymbolTable::references(std::string_view name) const
{
    auto found = symbols_.find(name);
    return found == symbols_.end() ? nullptr : &found->second;
}

void SymbolTable::for_each(const std::function<void(const std::string&, const std::vector<LineNumber>&)>& visit) const
{
    for (const auto& [name, lines] : symbols_)
        visit(name, lines);
}

} // namespace vorl::xref
